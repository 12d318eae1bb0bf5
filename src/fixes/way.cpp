#include "fixes/way.h"

#include <algorithm>

namespace plenvix {

WayStep WayCounter::next(double distance_all_km, double kmh, const std::optional<double>& t) {
    // The way starts at the first fix, wherever the placemarks' sum starts.
    double step_km = last_distance_all_ ? distance_all_km - *last_distance_all_ : 0.0;
    last_distance_all_ = distance_all_km;
    WayStep out{km_, false};
    if (t && latest_ && (*t < *latest_ - out_of_order_s || *t > *latest_ + time_jump_s)) {
        out.time_break = true;
        latest_.reset();
        pending_km_ = pending_kmh_ = spare_km_ = 0.0;
        step_km = 0.0;
    }
    pending_km_ += step_km;
    pending_kmh_ = std::max(pending_kmh_, kmh);
    if (!latest_) {
        // No time yet in this stretch to bound a step by: the steps count as
        // they are, but for a bike that stands.
        if (pending_kmh_ >= way_standing_kmh) km_ += pending_km_;
        pending_km_ = 0.0;
        pending_kmh_ = kmh;
        if (t) latest_ = t;
        out.km = km_;
        return out;
    }
    if (!t) return out;
    const double dt = std::max(0.0, *t - *latest_);
    if (pending_kmh_ < way_standing_kmh) {
        spare_km_ = 0.0;
    } else {
        // What a step shortened by position noise leaves of its allowance
        // may go to the next one, which the noise lengthens as much.
        const double bound = pending_kmh_ / 3.6 * dt / 1000, allowed = bound + spare_km_;
        const double counted = std::min(pending_km_, allowed);
        km_ += counted;
        spare_km_ = std::min(allowed - counted, bound);
    }
    pending_km_ = 0.0;
    pending_kmh_ = kmh;
    latest_ = std::max(*latest_, *t);
    out.km = km_;
    return out;
}

}  // namespace plenvix
