#pragma once
// A monotonic clock of a few milliseconds' resolution that costs a few
// nanoseconds to read. Deciding after every line of a log whether the window
// is due for its events must cost next to nothing; the precise clock costs
// several times as much, for a precision nobody needs there.
#include <chrono>

namespace plenvix {

struct CoarseClock {
    using duration = std::chrono::milliseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<CoarseClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

}  // namespace plenvix
