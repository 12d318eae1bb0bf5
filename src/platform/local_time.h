#pragma once
#include <cstdint>
#include <ctime>

namespace plenvix {

// `t` (seconds since 1970 UTC) in the local zone with its daylight-saving
// rules: the zone TZ names, else the system's; on Windows the system's zone
// setting. False when the instant has no local time there.
bool to_local_time(std::int64_t t, std::tm& out);

// Where the local zone comes from, as the user sets it.
#ifdef _WIN32
inline constexpr const char* local_zone_source = "the time zone set in Windows";
#else
inline constexpr const char* local_zone_source = "the TZ environment variable";
#endif

}  // namespace plenvix
