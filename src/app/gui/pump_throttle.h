#pragma once
// Yielding to the window after every line of a log would cost a conversion
// most of its speed; once every ~20 ms keeps the window just as live.
#include <chrono>

#include "platform/coarse_clock.h"

namespace plenvix {

class PumpThrottle {
public:
    using Clock = CoarseClock;
    static constexpr std::chrono::milliseconds interval{20};

    // True when a yield is due at `now`; then the next one is due an interval later.
    bool due(Clock::time_point now) {
        if (started_ && now - last_ < interval) return false;
        started_ = true;
        last_ = now;
        return true;
    }

private:
    bool started_ = false;
    Clock::time_point last_{};
};

}  // namespace plenvix
