#include "tracks/course_lean.h"

#include <array>
#include <cmath>
#include <utility>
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

// A weight that falls smoothly from 1 at the fix towards the edge of the
// window, where it is still (1 - 0.8^2)^2 = 0.13.
double weight(double dt, double half_s) {
    const double u = dt / (half_s * 1.25);
    return (1 - u * u) * (1 - u * u);
}

}  // namespace

// The weighted least-squares polynomial of `degree` (at most 3) through the
// points not left out, by its normal equations; its coefficients c0..c3
// (value, first derivative, half the second, ...) at dt = 0, or none when
// the points don't determine it.
std::optional<std::array<double, 4>> CourseLean::fit(int degree, double Point::*value) const {
    const int n = degree + 1;
    double m[4][5] = {};
    for (const Point& p : points_) {
        if (p.out) continue;
        double ti[7];
        ti[0] = p.w;
        for (int k = 1; k < 7; ++k) ti[k] = ti[k - 1] * p.dt;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) m[r][c] += ti[r + c];
            m[r][n] += ti[r] * (p.*value);
        }
    }
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        }
        if (!(std::fabs(m[pivot][col]) > 1e-12)) return std::nullopt;
        if (pivot != col) {
            for (int c = 0; c <= n; ++c) std::swap(m[col][c], m[pivot][c]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c <= n; ++c) m[r][c] -= f * m[col][c];
        }
    }
    std::array<double, 4> coef{};
    for (int r = n - 1; r >= 0; --r) {
        double v = m[r][n];
        for (int c = r + 1; c < n; ++c) v -= m[r][c] * coef[c];
        coef[r] = v / m[r][r];
    }
    return coef;
}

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
    // The samples of the window around the fix.
    auto gather = [&](std::int64_t half_ms, double half_s) {
        points_.clear();
        std::size_t from = i;
        while (from > 0 && c.ms - samples_[from - 1].ms <= half_ms) --from;
        bool courses = true;
        double first = 0, last = 0;
        for (std::size_t j = from; j < samples_.size() && samples_[j].ms - c.ms <= half_ms; ++j) {
            const Sample& s = samples_[j];
            const double dt = (s.ms - c.ms) / 1000.0;
            first = std::fmin(first, dt), last = std::fmax(last, dt);
            courses = courses && !std::isnan(s.course);
            points_.push_back({dt, weight(dt, half_s), (s.course - c.course) * (pi / 180),
                               (s.where.east - c.where.east) * metres_per_degree * std::cos(c.where.north * (pi / 180)),
                               (s.where.north - c.where.north) * metres_per_degree});
        }
        // Half the window covered at least: a fix at a gap's edge is fitted
        // from one side, a fix alone in it not at all.
        const bool covered = last - first >= half_s;
        return std::pair<bool, bool>{covered, courses};
    };

    double turn_rate = nan;  // rad/s, + right
    auto [covered, courses] = gather(course_half_ms, course_lean::window_s / 2);
    if (courses) {
        if (!covered) return 0.0;
        // The course's polynomial: cubic where the window has the fixes for
        // it, so that a curve's ramp in and out bends no slope.
        const int degree = points_.size() >= course_lean::cubic_from ? 3 : 1;
        // A course far off the curve through the others is a glitch of the
        // receiver (a flip at a standstill, a jump after a lost fix): it
        // leaves the fit, the worst first.
        for (int round = 0;; ++round) {
            const auto coef = fit(degree, &Point::course);
            if (!coef) return 0.0;
            turn_rate = (*coef)[1];
            if (round == 3) break;
            Point* worst = nullptr;
            double off = course_lean::course_outlier_deg * (pi / 180);
            for (Point& p : points_) {
                const double r = std::fabs(p.course - ((((*coef)[3] * p.dt + (*coef)[2]) * p.dt + (*coef)[1]) * p.dt + (*coef)[0]));
                if (!p.out && r > off) off = r, worst = &p;
            }
            if (!worst) break;
            worst->out = true;
        }
    } else {
        // The positions: a parabola through east and north over the window;
        // the turn is the cross product of velocity and acceleration.
        ++count_.from_positions;
        auto [enough, unused] = gather(position_half_ms, course_lean::position_window_s / 2);
        (void)unused;
        if (!enough || points_.size() < 3) return 0.0;
        const int degree = points_.size() >= course_lean::cubic_from ? course_lean::position_degree : 2;
        const auto x = fit(degree, &Point::east), y = fit(degree, &Point::north);
        if (!x || !y) return 0.0;
        const double vx = (*x)[1], vy = (*y)[1], ax = 2 * (*x)[2], ay = 2 * (*y)[2];
        const double v2 = vx * vx + vy * vy;
        // Heading clockwise from north: a right turn makes the cross product negative.
        if (v2 > 0) turn_rate = -(vx * ay - vy * ax) / v2;
    }
    if (std::isnan(turn_rate)) return 0.0;
    const double lateral = c.mps * turn_rate;
    return std::fabs(lateral) <= course_lean::max_lateral ? lateral : 0.0;
}

}  // namespace plenvix
