#include "tracks/gpx_time.h"

#include "nmea/time_texts.h"

namespace plenvix {
namespace {

bool is_leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long long days_in_month(long long year, long long month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

void append_digits(std::string& out, long long v, int width) {
    char buf[4];
    for (int k = width - 1; k >= 0; --k) {
        buf[k] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
}

}  // namespace

bool gpx_timestamp(std::string_view date, std::string_view time, std::string& out) {
    auto d = three_integers(date, '.');
    auto t = three_integers(time, ':');
    if (!d || !t) return false;
    long long day = (*d)[0], month = (*d)[1], yy = (*d)[2];
    long long hour = (*t)[0], minute = (*t)[1], second = (*t)[2];
    if (day < 0 || month < 0 || yy < 0 || hour < 0 || minute < 0 || second < 0) return false;
    if (yy > 99 || month > 12 || hour > 23 || minute > 59 || second > 59) return false;
    long long year = yy <= 68 ? 2000 + yy : 1900 + yy;
    if (month == 0) month = 1;
    if (day == 0) day = 1;
    if (day > days_in_month(year, month)) return false;

    out.clear();
    append_digits(out, year, 4);
    out += '-';
    append_digits(out, month, 2);
    out += '-';
    append_digits(out, day, 2);
    out += 'T';
    append_digits(out, hour, 2);
    out += ':';
    append_digits(out, minute, 2);
    out += ':';
    append_digits(out, second, 2);
    out += 'Z';
    return true;
}

}  // namespace plenvix
