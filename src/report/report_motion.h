#pragma once
// What the rows of the ride report need of the fixes around them: the
// longitudinal G from the change of the speed over a second about the fix
// (the same at any logging rate, and centred so that braking shows where it
// happens), and whether the speed jumps to a value and straight back, which
// no bike does. A row leaves once the fixes half a second after it came.
#include <deque>
#include <optional>
#include <vector>

#include "report/report_series.h"

namespace plenvix {

// Half the span the speed's change is taken over, seconds.
inline constexpr double speed_change_half_s = 0.5;

class RowMotion {
public:
    struct Ready {
        ReportRow row;
        bool timed;  // the fix has an instant
    };
    // `at`: the fix's instant in seconds (none: no time, no change known).
    // Rows whose motion is known are appended to `ready`, in order.
    void add(const ReportRow& row, std::optional<double> at, std::vector<Ready>& ready);
    // The rows still waiting, with what the fixes so far give.
    void finish(std::vector<Ready>& ready);

private:
    struct Entry {
        ReportRow row;
        std::optional<double> at;
    };
    void settle(std::size_t k);
    void release(bool all, std::vector<Ready>& ready);

    std::deque<Entry> q_;
    std::size_t done_ = 0;  // q_[0, done_) have left and stay as the earlier fixes
};

}  // namespace plenvix
