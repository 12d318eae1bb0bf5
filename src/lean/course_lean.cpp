#include "lean/course_lean.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "lean/course_windows.h"
#include "lean/polynomial_fit.h"
#include "nmea/geometry.h"

namespace plenvix {

using namespace course_windows;

void CourseLean::add(std::size_t record, double record_kmh, const CourseFix& fix) {
    ++count_.fixes;
    if (!fix.ms) return;  // no place in time: no turn to measure
    if (!samples_.empty() && *fix.ms <= samples_.back().ms) {
        // Time went back or stood still: what came before is a log of its own.
        finish();
    }
    Sample s{*fix.ms, fix.mps, nan, fix.where, record, record_kmh >= course_lean::min_kmh};
    if (fix.course && fix.mps * kmh_per_mps >= course_lean::course_min_kmh) {
        s.course = *fix.course;
        // Unwrapped against the newest course before it, across 0/360.
        for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
            if (!std::isnan(it->course)) {
                s.course = it->course + turn_between(it->course, *fix.course);
                break;
            }
        }
    }
    samples_.push_back(s);
    settle(*fix.ms - reach_ms);
}

void CourseLean::finish() {
    settle(std::numeric_limits<std::int64_t>::max());
    samples_.clear();
    next_ = 0;
}

// Every waiting fix up to `until_ms` has its window complete.
void CourseLean::settle(std::int64_t until_ms) {
    while (next_ < samples_.size() && samples_[next_].ms <= until_ms) {
        values_.push_back({samples_[next_].record, lateral_at(next_)});
        ++next_;
    }
    // Samples no later window reaches.
    while (next_ > 0 && (next_ == samples_.size() || samples_.front().ms < samples_[next_].ms - reach_ms)) {
        samples_.pop_front();
        --next_;
    }
}

// The samples within `half` ms of fix i, either way.
CourseLean::Window CourseLean::window(std::size_t i, std::int64_t half) const {
    const Sample& c = samples_[i];
    std::size_t from = i, to = i + 1;
    while (from > 0 && c.ms - samples_[from - 1].ms <= half) --from;
    while (to < samples_.size() && samples_[to].ms - c.ms <= half) ++to;
    return {from, to};
}

// Half the window covered at least: a fix at a gap's edge is fitted from
// one side, a fix alone in it not at all.
bool CourseLean::covers(Window w, double half_s) const {
    return (samples_[w.second - 1].ms - samples_[w.first].ms) / 1000.0 >= half_s;
}

double CourseLean::lateral_at(std::size_t i) {
    const Sample& c = samples_[i];
    if (!c.moving) return 0.0;
    const Window in = window(i, course_half_ms);
    bool courses = true;
    for (std::size_t j = in.first; j < in.second && courses; ++j) courses = !std::isnan(samples_[j].course);
    double turn_rate;  // rad/s, + right; NaN where there is none
    if (!courses) {
        turn_rate = position_turn(i);
    } else if (in.second - in.first < course_lean::cubic_from) {
        turn_rate = spline_turn(i);
    } else {
        turn_rate = course_turn(i, in);
    }
    if (std::isnan(turn_rate)) return 0.0;
    const double lateral = c.mps * turn_rate;
    return std::fabs(lateral) <= course_lean::max_lateral ? lateral : 0.0;
}

// The turn from the courses of the window `in` around fix i: the slope of
// the filter's fit, averaged with the kinked fits, or refitted without the
// glitches where a course is far off.
double CourseLean::course_turn(std::size_t i, Window in) {
    const Sample& c = samples_[i];
    const double half_s = course_lean::window_s / 2;
    if (!covers(in, half_s)) return nan;
    const Filter* f = course_filter(in, c.ms, half_s);
    if (!f) return nan;
    std::array<double, 4> k{};
    double squares = 0;
    for (std::size_t j = in.first; j < in.second; ++j) {
        const double y = (samples_[j].course - c.course) * (pi / 180);
        const auto& g = f->gain[j - in.first];
        for (int r = 0; r < 4; ++r) k[r] += g[r] * y;
        squares += f->weight[j - in.first] * y * y;
    }
    // A course far off the curve through the others is a glitch of the
    // receiver (a flip at a standstill, a jump after a lost fix): it
    // leaves the fit, the worst first. None can be that far when the
    // weighted sum of the squared residuals (the courses' squares less
    // what the fit explains) is below the lightest weight times that
    // distance squared: then no course needs looking at.
    double residuals = squares;
    for (std::size_t j = in.first; j < in.second; ++j) {
        const double dt = f->dt[j - in.first];
        const double y = (samples_[j].course - c.course) * (pi / 180);
        residuals -= f->weight[j - in.first] * y * (((k[3] * dt + k[2]) * dt + k[1]) * dt + k[0]);
    }
    const double off = course_lean::course_outlier_deg * (pi / 180);
    if (residuals >= f->lightest * off * off) return turn_without_glitches(*f, in, c.course, k);
    return f->hinges.empty() ? k[1] : hinge_turn(*f, in, c.course, k[1], residuals);
}

// The fit `k` of the courses refitted without those further than
// course_outlier_deg off it, the worst first, up to three; NaN when the
// rest don't determine it.
double CourseLean::turn_without_glitches(const Filter& f, Window in, double from_course, std::array<double, 4> k) {
    const double off = course_lean::course_outlier_deg * (pi / 180);
    const int degree = f.degree;
    Moments m;
    double rhs[4] = {};
    points_.clear();
    for (std::size_t j = in.first; j < in.second; ++j) {
        const double dt = f.dt[j - in.first], w = f.weight[j - in.first];
        const double y = (samples_[j].course - from_course) * (pi / 180);
        points_.push_back({dt, w, y});
        add_moments(m, dt, w);
        add_values(rhs, dt, w, y);
    }
    std::optional<std::array<double, 4>> refit = k;
    for (int round = 0; round < 3; ++round) {
        const auto& q = *refit;
        Point* worst = nullptr;
        double far = off;
        for (Point& p : points_) {
            const double r = std::fabs(p.value - (((q[3] * p.dt + q[2]) * p.dt + q[1]) * p.dt + q[0]));
            if (p.w > 0 && r > far) far = r, worst = &p;
        }
        if (!worst) break;
        add_moments(m, worst->dt, -worst->w);
        add_values(rhs, worst->dt, -worst->w, worst->value);
        worst->w = 0;
        refit = polynomial_fit(m, rhs, degree);
        if (!refit) return nan;
    }
    return (*refit)[1];
}

// The turn from the positions: a polynomial through east and north over
// the window; the turn is the cross product of velocity and acceleration.
double CourseLean::position_turn(std::size_t i) {
    const Sample& c = samples_[i];
    ++count_.from_positions;
    Window at = window(i, position_half_ms);
    double position_half_s = course_lean::position_window_s / 2;
    int degree = course_lean::position_degree;
    if (at.second - at.first < course_lean::cubic_from) {
        // Too few fixes for the quartic (1 and 2 Hz): a parabola over the shorter window.
        at = window(i, sparse_position_half_ms);
        position_half_s = course_lean::sparse_position_window_s / 2;
        degree = 2;
    }
    if (!covers(at, position_half_s) || at.second - at.first < 3) return nan;
    const double east_scale = mean_metres_per_degree * std::cos(c.where.north * (pi / 180));
    Moments m;
    double east[6] = {}, north[6] = {}, squares = 0;
    for (auto it = samples_.begin() + at.first, end = samples_.begin() + at.second; it != end; ++it) {
        const double dt = (it->ms - c.ms) / 1000.0, w = weight(dt, position_half_s);
        const double e = (it->where.east - c.where.east) * east_scale;
        const double n = (it->where.north - c.where.north) * mean_metres_per_degree;
        add_moments(m, dt, w);
        add_values(east, dt, w, e);
        add_values(north, dt, w, n);
        squares += w * (e * e + n * n);
    }
    double east_explained = 0, north_explained = 0;
    const auto x = polynomial_fit(m, east, degree, &east_explained);
    const auto y = polynomial_fit(m, north, degree, &north_explained);
    if (!x || !y) return nan;
    const double vx = (*x)[1], vy = (*y)[1], ax = 2 * (*x)[2], ay = 2 * (*y)[2];
    const double v2 = vx * vx + vy * vy;
    if (!(v2 > 0)) return nan;
    // Heading clockwise from north: a right turn makes the cross product negative.
    const double turn_rate = -(vx * ay - vy * ax) / v2;
    if (degree != course_lean::position_degree) return turn_rate;
    // The quartic's mean squared distance, for the freedom it took.
    const double points = 2.0 * static_cast<double>(at.second - at.first), unknowns = 2.0 * (degree + 1);
    const double spread = (squares - east_explained - north_explained) / m.t[0] * points / (points - unknowns);
    return with_arcs(i, turn_rate, spread, std::atan2(vx, vy));
}

}  // namespace plenvix
