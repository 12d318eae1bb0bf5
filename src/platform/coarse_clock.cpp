#include "platform/coarse_clock.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <time.h>
#endif

namespace plenvix {

CoarseClock::time_point CoarseClock::now() noexcept {
#if defined(_WIN32)
    return time_point(duration(static_cast<rep>(GetTickCount64())));
#elif defined(__linux__)
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return time_point(duration(static_cast<rep>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000));
#else
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return time_point(std::chrono::duration_cast<duration>(t));
#endif
}

}  // namespace plenvix
