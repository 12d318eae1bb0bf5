/*
 * Turns one position fix into a GGA and an RMC sentence appended to the caller's string. The small
 * append helpers each write one value by integer arithmetic, and both sentences use the same ones
 * for time and angles, so those fields agree. Each sentence is built in place: its start index is
 * noted first, and the closing step computes the checksum from there.
 */
#include "synth_sentences.h"

#include <charconv>
#include <cmath>

namespace plenvix::synth {
namespace {

struct Civil {
    int year, month, day;
};

// Days since 1970-01-01 to a calendar date (Howard Hinnant's algorithm).
Civil civil_from_days(std::int64_t z) {
    // Moves day zero to 1 March of year 0, so that a leap day falls at the end of a counted year.
    z += 719468;
    // Division truncates toward zero, so a negative day is shifted first to round down; doe then
    // stays within 0 to 146096.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

void append_padded(std::string& out, std::int64_t v, int width) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    for (int n = static_cast<int>(end - buf); n < width; ++n) out += '0';
    out.append(buf, end);
}

// A non-negative-or-signed value with a fixed number of decimals, rounded
// once as an integer so no digit carries wrongly.
void append_decimals(std::string& out, double v, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // With one decimal, 0.96 becomes 10 tenths and prints as 1.0; -0.04 becomes 0 and prints
    // without a sign.
    std::int64_t n = std::llround(v * static_cast<double>(scale));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    append_padded(out, n / scale, 1);
    out += '.';
    append_padded(out, n % scale, decimals);
}

// ddmm.mmmm,N or dddmm.mmmm,E: rounded to 1e-4 minutes as one integer so a
// minute that rounds to 60 carries into the degrees.
void append_angle(std::string& out, double degrees, int degree_digits, char positive, char negative) {
    // 8.5125 degrees gives 5107500: 8 degrees, rest 307500, so 30 minutes and 7500, written
    // 0830.7500 with two degree digits.
    std::int64_t q = std::llround(std::fabs(degrees) * 600000.0);
    append_padded(out, q / 600000, degree_digits);
    std::int64_t rest = q % 600000;
    append_padded(out, rest / 10000, 2);
    out += '.';
    append_padded(out, rest % 10000, 4);
    out += ',';
    out += degrees < 0 ? negative : positive;
}

void append_time(std::string& out, Tenths when) {
    // The second modulo lifts a negative remainder: -1 becomes 863999, the last tenth of the day
    // before, written 235959.900.
    std::int64_t tenths_of_day = ((when % 864000) + 864000) % 864000;
    std::int64_t s = tenths_of_day / 10;
    append_padded(out, s / 3600, 2);
    append_padded(out, s / 60 % 60, 2);
    append_padded(out, s % 60, 2);
    out += '.';
    append_padded(out, tenths_of_day % 10, 1);
    out += "00";
}

void append_date(std::string& out, Tenths when) {
    // Rounds down for negative instants, so -1 gives day -1, 31 December 1969, in step with the
    // time of day above.
    std::int64_t days = when >= 0 ? when / 864000 : (when - 863999) / 864000;
    Civil c = civil_from_days(days);
    append_padded(out, c.day, 2);
    append_padded(out, c.month, 2);
    append_padded(out, c.year % 100, 2);
}

// Closes the sentence begun at `start` ('$') with "*HH" and a line feed.
void finish(std::string& out, size_t start) {
    unsigned sum = 0;
    // The XOR skips the '$' and runs before '*' is appended, so neither counts.
    for (size_t i = start + 1; i < out.size(); ++i) sum ^= static_cast<unsigned char>(out[i]);
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '*';
    out += hex[(sum >> 4) & 15];
    out += hex[sum & 15];
    out += '\n';
}

}  // namespace

std::int64_t utc_seconds_of(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t y = year - (month <= 2);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // Counts the days from March: 1 March gives 0, 1 January gives 306.
    std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

void append_fix_sentences(std::string& out, Tenths when, const Fix& fix) {
    size_t start = out.size();
    out += "$GPGGA,";
    append_time(out, when);
    out += ',';
    append_angle(out, fix.latitude, 2, 'N', 'S');
    out += ',';
    append_angle(out, fix.longitude, 3, 'E', 'W');
    out += ",1,";
    append_padded(out, fix.satellites, 2);
    out += ',';
    append_decimals(out, fix.hdop, 1);
    out += ',';
    append_decimals(out, fix.altitude, 1);
    out += ",M,43.4,M,,0000";
    finish(out, start);

    // Starts again at the second '$'; otherwise the first sentence would enter this checksum.
    start = out.size();
    out += "$GPRMC,";
    append_time(out, when);
    out += ",A,";
    append_angle(out, fix.latitude, 2, 'N', 'S');
    out += ',';
    append_angle(out, fix.longitude, 3, 'E', 'W');
    out += ',';
    append_decimals(out, fix.speed_kmh / 1.852, 2);
    out += ',';
    append_decimals(out, fix.course >= 359.995 ? 0.0 : fix.course, 2);  // never "360.00"
    out += ',';
    append_date(out, when);
    out += ",,,A";
    finish(out, start);
}

}  // namespace plenvix::synth
