#include "report/report_motion.h"

#include <cmath>

#include "common/constants.h"

namespace plenvix {

void RowMotion::settle(std::size_t k) {
    Entry& e = q_[k];
    if (!e.at) return;
    const double t = *e.at;
    // The latest fix with a time at least half the span before, else the
    // earliest kept; the first at least half the span after, else the newest.
    const Entry* before = nullptr;
    for (std::size_t j = k; j-- > 0;) {
        if (!q_[j].at) continue;
        before = &q_[j];
        if (*q_[j].at <= t - speed_change_half_s) break;
    }
    const Entry* after = nullptr;
    for (std::size_t j = k + 1; j < q_.size(); ++j) {
        if (!q_[j].at) continue;
        after = &q_[j];
        if (*q_[j].at >= t + speed_change_half_s) break;
    }
    // Across a silence of the log the speed's change is not known.
    constexpr double longest_span_s = 3.0;
    const Entry& from = before && *before->at >= t - longest_span_s ? *before : e;
    const Entry& to = after && *after->at <= t + longest_span_s ? *after : e;
    const double dt = *to.at - *from.at;
    e.row.glon = dt > 0 ? (to.row.kmh - from.row.kmh) / kmh_per_mps / dt / gravity : 0.0;

    // A spike: the speed steps up (or down) from the fix before and back
    // from it to the fix after.
    const Entry* prev = nullptr;
    for (std::size_t j = k; j-- > 0;)
        if (q_[j].at) { prev = &q_[j]; break; }
    const Entry* next = nullptr;
    for (std::size_t j = k + 1; j < q_.size(); ++j)
        if (q_[j].at) { next = &q_[j]; break; }
    if (prev && next && *prev->at < t && t < *next->at) {
        const double in = (e.row.kmh - prev->row.kmh) / kmh_per_mps / (t - *prev->at);
        const double out = (next->row.kmh - e.row.kmh) / kmh_per_mps / (*next->at - t);
        if (std::fabs(in) > speed_jump_mps2 && std::fabs(out) > speed_jump_mps2 && (in > 0) != (out > 0))
            e.row.clip |= clip_speed;
    }
}

void RowMotion::release(bool all, std::vector<Ready>& ready) {
    const std::optional<double> newest = q_.back().at;
    while (done_ < q_.size()) {
        const Entry& e = q_[done_];
        // A row waits for the fix half the span after it; one without a time for none.
        if (!all && e.at && (!newest || *newest < *e.at + speed_change_half_s)) break;
        settle(done_);
        ready.push_back({q_[done_].row, q_[done_].at.has_value()});
        ++done_;
    }
    // Of the earlier fixes only those a row still to come may need: from the
    // latest at least half the span before it.
    const std::optional<double> waiting = done_ < q_.size() ? q_[done_].at : newest;
    if (!waiting) return;
    while (done_ >= 2 && q_[1].at && *q_[1].at <= *waiting - speed_change_half_s) {
        q_.pop_front();
        --done_;
    }
}

void RowMotion::add(const ReportRow& row, std::optional<double> at, std::vector<Ready>& ready) {
    q_.push_back({row, at});
    release(false, ready);
}

void RowMotion::finish(std::vector<Ready>& ready) {
    if (!q_.empty()) release(true, ready);
}

}  // namespace plenvix
