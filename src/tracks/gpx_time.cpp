/*
 * Builds a timestamp such as 2024-03-05T07:08:09Z from a dotted date and a time with colons, and
 * refuses values that are no real moment. `out` is touched only on success. The "Z" is added
 * without any conversion, so the caller has to pass UTC.
 */
#include "tracks/gpx_time.h"

#include "nmea/time_texts.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

bool is_leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long long days_in_month(long long year, long long month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table.
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

}  // namespace

bool gpx_timestamp(std::string_view date, std::string_view time, std::string& out) {
    auto d = three_integers(date, '.');
    auto t = three_integers(time, ':');
    if (!d || !t) return false;
    long long day = (*d)[0], month = (*d)[1], yy = (*d)[2];
    long long hour = (*t)[0], minute = (*t)[1], second = (*t)[2];
    auto year = full_year(yy);
    if (!year || day < 0 || month < 0 || hour < 0 || minute < 0 || second < 0) return false;
    if (month > 12 || hour > 23 || minute > 59 || second > 59) return false;
    // A zero month or day counts as the first. This comes before the length check, which needs a
    // valid month and refuses 29 February 2023.
    if (month == 0) month = 1;
    if (day == 0) day = 1;
    if (day > days_in_month(*year, month)) return false;

    out.clear();
    append_int_padded(out, *year, 4);
    out += '-';
    append_int_padded(out, month, 2);
    out += '-';
    append_int_padded(out, day, 2);
    out += 'T';
    append_int_padded(out, hour, 2);
    out += ':';
    append_int_padded(out, minute, 2);
    out += ':';
    append_int_padded(out, second, 2);
    out += 'Z';
    return true;
}

}  // namespace plenvix
