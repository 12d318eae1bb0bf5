#pragma once
#include <cstdint>
#include <ctime>

namespace plenvix {

// `t` (seconds since 1970 UTC) in the local zone with its daylight-saving
// rule, as the C library knows it (TZ). False when the library can't.
bool to_local_time(std::int64_t t, std::tm& out);

}  // namespace plenvix
