#include "platform/local_time.h"

#include <mutex>

namespace plenvix {

bool to_local_time(std::int64_t t, std::tm& out) {
    // The reentrant calls don't re-read the zone on every call; tzset once.
    static std::once_flag zone_read;
    std::call_once(zone_read, [] {
#ifdef _WIN32
        _tzset();
#else
        tzset();
#endif
    });
    std::time_t tt = static_cast<std::time_t>(t);
    if (static_cast<std::int64_t>(tt) != t) return false;
#ifdef _WIN32
    return localtime_s(&out, &tt) == 0;
#else
    return localtime_r(&tt, &out) != nullptr;
#endif
}

}  // namespace plenvix
