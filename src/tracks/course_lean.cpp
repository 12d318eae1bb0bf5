#include "tracks/course_lean.h"

#include <cmath>
#include <limits>

namespace plenvix {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double metres_per_degree = 6371000.8 * pi / 180;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr std::int64_t half_ms(double window_s) { return static_cast<std::int64_t>(window_s * 500 + 0.5); }
constexpr std::int64_t course_half_ms = half_ms(course_lean::window_s);
constexpr std::int64_t position_half_ms = half_ms(course_lean::position_window_s);
constexpr std::int64_t reach_ms = course_half_ms > position_half_ms ? course_half_ms : position_half_ms;

// The difference of two courses folded into -180..180 degrees.
double turn_between(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Weighted sums of a local polynomial fit in time: a sample at dt seconds
// from the fix weighs (1 - (dt/h)^2)^2 with h a little beyond the window,
// so that the samples at its edge still count.
struct Fit {
    double h;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    double span_min = 0, span_max = 0;
    int n = 0;
    double weight(double dt) const {
        const double u = dt / h;
        return (1 - u * u) * (1 - u * u);
    }
    // Adds (sign 1) or takes out (sign -1) a sample; returns its weight.
    double add(double dt, double sign = 1) {
        const double w = weight(dt) * sign;
        s0 += w, s1 += w * dt, s2 += w * dt * dt, s3 += w * dt * dt * dt, s4 += w * dt * dt * dt * dt;
        if (sign > 0) span_min = std::fmin(span_min, dt), span_max = std::fmax(span_max, dt);
        n += sign > 0 ? 1 : -1;
        return w;
    }
};

// Slope of a weighted straight line: (s0*Sxy - s1*Sy) / (s0*s2 - s1^2).
double slope(const Fit& f, double sy, double sty) {
    const double det = f.s0 * f.s2 - f.s1 * f.s1;
    return det > 0 ? (f.s0 * sty - f.s1 * sy) / det : nan;
}

// First and second derivative at dt = 0 of a weighted parabola.
struct Derivatives {
    double first, second;
};
Derivatives parabola(const Fit& f, double sy, double sty, double stty) {
    // Normal equations of y = c0 + c1 t + c2 t^2, solved by Cramer's rule.
    const double a[3][3] = {{f.s0, f.s1, f.s2}, {f.s1, f.s2, f.s3}, {f.s2, f.s3, f.s4}};
    const double b[3] = {sy, sty, stty};
    auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det3(a);
    if (!(std::fabs(d) > 0)) return {nan, nan};
    double m1[3][3], m2[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m1[r][c] = m2[r][c] = a[r][c];
        m1[r][1] = b[r];
        m2[r][2] = b[r];
    }
    return {det3(m1) / d, 2 * det3(m2) / d};
}

}  // namespace

std::optional<std::size_t> CourseLean::waiting() const {
    if (next_ < samples_.size()) return samples_[next_].record;
    return std::nullopt;
}

void CourseLean::add(std::size_t record, double record_kmh, const CourseFix& fix, DetailList& records) {
    ++count_.fixes;
    Detail& d = records[record];
    d.curve = Curve::lateral;
    d.lateral = 0.0;
    if (!fix.ms) return;  // no place in time: no turn to measure
    if (!samples_.empty() && *fix.ms <= samples_.back().ms) {
        // Time went back or stood still: what came before is a log of its own.
        finish(records);
    }
    Sample s{*fix.ms, fix.mps, nan, fix.where, record, record_kmh >= course_lean::min_kmh};
    if (fix.course && fix.mps * 3.6 >= course_lean::course_min_kmh) {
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
    settle(*fix.ms - reach_ms, records);
}

void CourseLean::finish(DetailList& records) {
    settle(std::numeric_limits<std::int64_t>::max(), records);
    samples_.clear();
    next_ = 0;
}

// Every waiting fix up to `until_ms` has its window complete.
void CourseLean::settle(std::int64_t until_ms, DetailList& records) {
    while (next_ < samples_.size() && samples_[next_].ms <= until_ms) {
        records[samples_[next_].record].lateral = lateral_at(next_);
        ++next_;
    }
    // Samples no later window reaches.
    while (next_ > 0 && (next_ == samples_.size() || samples_.front().ms < samples_[next_].ms - reach_ms)) {
        samples_.pop_front();
        --next_;
    }
}

double CourseLean::lateral_at(std::size_t i) {
    const Sample& c = samples_[i];
    if (!c.moving) return 0.0;
    auto within = [&](std::int64_t half, auto&& take) {
        std::size_t from = i;
        while (from > 0 && c.ms - samples_[from - 1].ms <= half) --from;
        for (std::size_t j = from; j < samples_.size() && samples_[j].ms - c.ms <= half; ++j) take(samples_[j]);
    };

    // The course: a straight line through the course over the window.
    bool all_courses = true;
    within(course_half_ms, [&](const Sample& s) { all_courses = all_courses && !std::isnan(s.course); });
    double turn_rate = nan;  // rad/s, + right
    if (all_courses) {
        Fit f{course_lean::window_s * 0.5 * 1.25};
        double sy = 0, sty = 0;
        points_.clear();
        within(course_half_ms, [&](const Sample& s) {
            const double dt = (s.ms - c.ms) / 1000.0;
            const double y = (s.course - c.course) * (pi / 180);
            const double w = f.add(dt);
            sy += w * y, sty += w * dt * y;
            points_.push_back({dt, y});
        });
        // A course far off the line through the others is a glitch of the
        // receiver (a flip at a standstill, a jump after a lost fix): it
        // leaves the fit, the worst first.
        for (int round = 0; round < 3 && f.n > 2; ++round) {
            const double b = slope(f, sy, sty);
            if (std::isnan(b)) break;
            const double a = (sy - b * f.s1) / f.s0;
            Point* worst = nullptr;
            double off = course_lean::course_outlier_deg * (pi / 180);
            for (Point& p : points_) {
                const double r = std::fabs(p.y - a - b * p.dt);
                if (!p.out && r > off) off = r, worst = &p;
            }
            if (!worst) break;
            worst->out = true;
            const double w = f.add(worst->dt, -1);
            sy += w * worst->y, sty += w * worst->dt * worst->y;
        }
        if (f.n >= 2 && f.span_max - f.span_min >= course_lean::window_s * 0.5) turn_rate = slope(f, sy, sty);
    } else {
        // The positions: a parabola through east and north over the window;
        // the turn is the cross product of velocity and acceleration.
        Fit f{course_lean::position_window_s * 0.5 * 1.25};
        double sx = 0, stx = 0, sttx = 0, sy = 0, sty = 0, stty = 0;
        const double east_scale = metres_per_degree * std::cos(c.where.north * (pi / 180));
        within(position_half_ms, [&](const Sample& s) {
            const double dt = (s.ms - c.ms) / 1000.0;
            const double w = f.add(dt);
            const double x = (s.where.east - c.where.east) * east_scale;
            const double y = (s.where.north - c.where.north) * metres_per_degree;
            sx += w * x, stx += w * dt * x, sttx += w * dt * dt * x;
            sy += w * y, sty += w * dt * y, stty += w * dt * dt * y;
        });
        if (f.n >= 3 && f.span_max - f.span_min >= course_lean::position_window_s * 0.5) {
            const Derivatives x = parabola(f, sx, stx, sttx), y = parabola(f, sy, sty, stty);
            const double v2 = x.first * x.first + y.first * y.first;
            // Heading clockwise from north: a right turn makes the cross product negative.
            if (v2 > 0) turn_rate = -(x.first * y.second - y.first * x.second) / v2;
        }
        ++count_.from_positions;
    }
    if (std::isnan(turn_rate)) return 0.0;
    const double lateral = c.mps * turn_rate;
    return std::fabs(lateral) <= course_lean::max_lateral ? lateral : 0.0;
}

}  // namespace plenvix
