#include "lean/course_lean.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lean/circle_fit.h"
#include "lean/course_windows.h"
#include "nmea/geometry.h"

namespace plenvix {

using namespace course_windows;

// The quartic's turn at fix i averaged with the steady circles centred at
// the fixes arc_centres_s from it (see position_window_s), each weighed by
// its mean squared distance to the positions to the power -2, relative to
// the quartic's `spread`. On a steady arc the circles fit as well as the
// quartic and average out its noise; on a curve's ramp they don't, and the
// quartic, or the circle on the ramp's steady side, decides. `heading` is
// the quartic's at the fix, radians.
double CourseLean::with_arcs(std::size_t i, double rate, double spread, double heading) {
    const std::int64_t at = samples_[i].ms;
    spread = std::max(spread, least_spread_m2);
    double total = 1, sum = rate;
    std::size_t j = i;
    for (double centre_s : course_lean::arc_centres_s) {
        // The fix nearest that far from this one, if near enough.
        const std::int64_t wanted = at + static_cast<std::int64_t>(std::lround(centre_s * 1000));
        while (j > 0 && samples_[j].ms > wanted) --j;
        while (j + 1 < samples_.size() && samples_[j + 1].ms <= wanted) ++j;
        std::size_t k = j;
        if (j + 1 < samples_.size() && samples_[j + 1].ms - wanted < wanted - samples_[j].ms) k = j + 1;
        if (std::abs(samples_[k].ms - wanted) > arc_tolerance_ms) continue;
        const Arc& arc = arc_at(k, heading + rate * (samples_[k].ms - at) / 1000.0, rate);
        if (!arc.valid) continue;
        const double w = (spread / arc.spread) * (spread / arc.spread);
        total += w, sum += w * arc.rate;
    }
    return sum / total;
}

// The steady circle through the positions of arc_window_s around fix k,
// made once: its rate of turn is the same for every fix that asks for it.
// From `heading` and `rate` there (radians, rad/s).
const CourseLean::Arc& CourseLean::arc_at(std::size_t k, double heading, double rate) {
    Sample& c = samples_[k];
    if (c.arc.known) return c.arc;
    c.arc.known = true;
    const double half_s = course_lean::arc_window_s / 2;
    const double east_scale = mean_metres_per_degree * std::cos(c.where.north * (pi / 180));
    const std::int64_t half = half_ms(course_lean::arc_window_s);
    const auto [from, to] = window(k, half);
    // Each side covered at least halfway, as every window.
    if (c.ms - samples_[from].ms < half / 2 || samples_[to - 1].ms - c.ms < half / 2) return c.arc;
    path_.clear();
    for (std::size_t j = from; j < to; ++j) {
        const Sample& s = samples_[j];
        const double dt = (s.ms - c.ms) / 1000.0;
        path_.push_back({dt, (s.where.east - c.where.east) * east_scale, (s.where.north - c.where.north) * mean_metres_per_degree,
                         s.mps, weight(dt, half_s)});
    }
    const auto fit = circle_fit(path_, heading, rate);
    if (!fit) return c.arc;
    const double points = 2.0 * static_cast<double>(path_.size()), unknowns = 4;
    c.arc = {true, true, fit->rate, std::max(fit->residuals / fit->weights * points / (points - unknowns), least_spread_m2)};
    return c.arc;
}

}  // namespace plenvix
