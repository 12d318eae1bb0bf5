/*
 * Turns a date text and a time text into the dateTime text of a track point. Texts with two digits
 * in each piece are read by position and written through a fixed buffer; others go through
 * three_integers and padded appends. Both ways meet in the same range checks, and the output
 * string is touched after the last of them.
 */
#include "gpx/gpx_time.h"

#include <array>

#include "nmea/time_texts.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

// Century years count when 400 divides them: 2000 is a leap year, 1900 is not.
bool is_leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long long days_in_month(long long year, long long month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must already be 1 to 12: a 0 would read before its start.
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// "dd.mm.yy" or "hh:mm:ss" with two digits in each piece, as a receiver's
// fields give them: read directly; anything else goes the general way.
bool two_digit_pieces(std::string_view s, char sep, std::array<long long, 3>& out) {
    if (s.size() != 8 || s[2] != sep || s[5] != sep) return false;
    for (size_t k = 0; k < 3; ++k) {
        const char hi = s[3 * k], lo = s[3 * k + 1];
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return false;
        out[k] = (hi - '0') * 10 + (lo - '0');
    }
    return true;
}

void put2(char* p, long long v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

bool gpx_timestamp(std::string_view date, std::string_view time, std::string& out) {
    std::array<long long, 3> d, t;
    // The arrays may be half filled when this is false; the general way then overwrites both.
    const bool two_digits = two_digit_pieces(date, '.', d) && two_digit_pieces(time, ':', t);
    if (!two_digits) {
        auto dd = three_integers(date, '.');
        auto tt = three_integers(time, ':');
        if (!dd || !tt) return false;
        d = *dd;
        t = *tt;
    }
    long long day = d[0], month = d[1], yy = d[2];
    long long hour = t[0], minute = t[1], second = t[2];
    auto year = full_year(yy);
    if (!year || day < 0 || month < 0 || hour < 0 || minute < 0 || second < 0) return false;
    if (month > 12 || hour > 23 || minute > 59 || second > 59) return false;
    // Must come before the day check, which looks the month up in a table.
    if (month == 0) month = 1;
    if (day == 0) day = 1;
    if (day > days_in_month(*year, month)) return false;

    // The buffer has no terminating zero, hence the explicit length in assign.
    if (two_digits) {
        // Every piece below 100 and the year of four digits: "yyyy-mm-ddThh:mm:ssZ".
        char text[20] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', 'T', '0', '0', ':', '0', '0', ':', '0', '0', 'Z'};
        put2(text, *year / 100);
        put2(text + 2, *year % 100);
        put2(text + 5, month);
        put2(text + 8, day);
        put2(text + 11, hour);
        put2(text + 14, minute);
        put2(text + 17, second);
        out.assign(text, sizeof text);
        return true;
    }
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
