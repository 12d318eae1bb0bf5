#pragma once
// Date and time texts of RMC sentences and the local time of a fix.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plenvix {

// "041006" -> "04.10.06"; a shorter field gives shorter pieces.
std::string date_text(std::string_view rmc_date);
// "202552.000" -> "20:25:52.0" with fraction_chars 4, "20:25:52" with 2.
std::string time_text(std::string_view rmc_time, size_t fraction_chars);
// time_text(rmc_time, 4) into `out`, without a string: its length.
size_t time_text_into(std::string_view rmc_time, char (&out)[10]);

// "04.10.06" split at '.' (or "20:25:52" at ':') into exactly three
// integers; fails on any other number of pieces or a piece that doesn't read.
std::optional<std::array<long long, 3>> three_integers(std::string_view text, char sep);

// A two-digit year: 0-68 are 2000-2068, 69-99 are 1969-1999; others fail.
std::optional<long long> full_year(long long yy);

// The UTC instant (seconds since 1970) of a date text dd.mm.yy and a time
// text hh:mm:ss. Years 0-68 are 20xx, 69-99 19xx. Values out of their range
// carry over as mktime does. Fails unless both split into three integers.
std::optional<std::int64_t> fix_instant(std::string_view date, std::string_view time);
// The two halves of fix_instant, whose sum it is: the instant of 00:00:00 on
// the date, and the seconds of the time of day (out-of-range values carry).
std::optional<std::int64_t> day_start(std::string_view date);
std::optional<std::int64_t> seconds_of_day(std::string_view time);

// The UTC instant in milliseconds of an RMC date field ddmmyy and time
// field hhmmss[.fff...] (digits beyond the thousandths are dropped); fails
// unless both are such digits.
std::optional<std::int64_t> rmc_instant_ms(std::string_view rmc_date, std::string_view rmc_time);

// Seconds since 1970 of a UTC calendar date; month and day may lie outside
// their ranges and carry over.
std::int64_t utc_seconds(long long year, long long month, long long day, long long hour,
                         long long minute, long long second);

// Appends the UTC instant as xsd:dateTime, "2006-10-04T20:25:52Z", with
// "." and the digits of `fraction` before the Z unless they are all 0 (or
// there are none). False, appending nothing, for a year outside 0-9999 or a
// fraction that holds anything but digits.
bool append_utc_datetime(std::string& out, std::int64_t instant, std::string_view fraction);

struct LocalTexts {
    char date[16];  // "%d.%m.%Y"
    char time[16];  // "%H:%M:%S"
};
// The instant in the local zone; nullopt when the C library can't say.
std::optional<LocalTexts> local_texts(std::int64_t instant);

}  // namespace plenvix
