#pragma once
// The timestamp of a GPX track point, from the date and time texts of an RMC
// sentence.
#include <string>
#include <string_view>

namespace plenvix {

// The time that stands for "no usable time" (xs:dateTime accepts it).
inline constexpr std::string_view gpx_fallback_time = "1900-01-01T00:00:00Z";

// Writes "%Y-%m-%dT%H:%M:%SZ" of a date text dd.mm.yy and a time text
// hh:mm:ss into `out`, the UTC values as they stand (no carry, no zone); a
// month or day of 0 is written as 01. False, leaving `out` alone, unless both
// texts split into three integers that make a real date and time of day: a
// day the month doesn't have or a leap second fails, since xs:dateTime
// rejects them.
bool gpx_timestamp(std::string_view date, std::string_view time, std::string& out);

}  // namespace plenvix
