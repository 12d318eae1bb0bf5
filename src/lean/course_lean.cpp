#include "lean/course_lean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>

#include "lean/circle_fit.h"
#include "nmea/geometry.h"

namespace plenvix {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr std::int64_t half_ms(double window_s) { return static_cast<std::int64_t>(window_s * 500 + 0.5); }
constexpr std::int64_t course_half_ms = half_ms(course_lean::window_s);
constexpr std::int64_t position_half_ms = half_ms(course_lean::position_window_s);
constexpr std::int64_t sparse_position_half_ms = half_ms(course_lean::sparse_position_window_s);
constexpr std::int64_t spline_half_ms = half_ms(course_lean::spline_window_s);
constexpr std::int64_t track_half_ms = half_ms(course_lean::track_window_s);
// Loggers whose clock jitters by a millisecond or two (.099, .201) would
// make every window's filter anew; gains for times that close differ by
// a few thousandths at most.
constexpr std::int64_t offset_tolerance_ms = 2;
// A path fit's mean squared distance counts at least as positions printed to
// 5 decimals of a minute (2 cm) would make it.
constexpr double least_spread_m2 = 0.02 * 0.02 / 12;
// A circle centred at a fix this close to where it is wanted will do.
constexpr std::int64_t arc_tolerance_ms = 60;
constexpr std::int64_t hinge_step_ms = half_ms(2 * course_lean::hinge_step_s);
constexpr std::int64_t hinge_reach_ms = half_ms(2 * course_lean::hinge_reach_s);
// How far a fix's value looks either way: the spline's nodes each look at
// the positions around them; the steady circles are off the fix's centre.
constexpr std::int64_t arc_reach_ms =
    half_ms(course_lean::arc_window_s) +
    half_ms(2 * course_lean::arc_centres_s[std::size(course_lean::arc_centres_s) - 1]);
constexpr std::int64_t reach_ms =
    std::max({course_half_ms, position_half_ms, spline_half_ms + track_half_ms, arc_reach_ms});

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

struct Moments {
    double t[11] = {};
};

// The weighted least-squares polynomial of `degree` (at most 5) from the
// sums of its points' weights times dt^0..dt^10 and values times dt^0..dt^5,
// by its normal equations: its coefficients c0..c3 (value, first
// derivative, half the second, ...) at dt = 0, or none when the points
// don't determine it.
template <std::size_t N>
std::optional<std::array<double, 4>> solve(const Moments& m, const double (&rhs)[N], int degree,
                                           double* explained = nullptr) {
    const int n = degree + 1;
    double a[6][7];
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) a[r][c] = m.t[r + c];
        a[r][n] = rhs[r];
    }
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 1e-12)) return std::nullopt;
        if (pivot != col) {
            for (int c = 0; c <= n; ++c) std::swap(a[col][c], a[pivot][c]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
        }
    }
    double coef[6] = {};
    for (int r = n - 1; r >= 0; --r) {
        double v = a[r][n];
        for (int c = r + 1; c < n; ++c) v -= a[r][c] * coef[c];
        coef[r] = v / a[r][r];
    }
    // What the fit explains of the values' weighted squares.
    if (explained) {
        *explained = 0;
        for (int r = 0; r < n; ++r) *explained += coef[r] * rhs[r];
    }
    return std::array<double, 4>{coef[0], coef[1], coef[2], coef[3]};
}

// The inverse of a 4x4 matrix (row-major) by Gauss-Jordan elimination with
// partial pivoting; false when it is singular.
bool invert4(const double (&a)[16], std::array<double, 16>& out) {
    double m[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int q = 0; q < 4; ++q) m[r][q] = a[r * 4 + q], m[r][q + 4] = r == q;
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        }
        if (!(std::fabs(m[pivot][col]) > 1e-12)) return false;
        if (pivot != col) {
            for (int q = 0; q < 8; ++q) std::swap(m[col][q], m[pivot][q]);
        }
        const double d = m[col][col];
        for (int q = 0; q < 8; ++q) m[col][q] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = m[r][col];
            for (int q = 0; q < 8; ++q) m[r][q] -= f * m[col][q];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int q = 0; q < 4; ++q) out[r * 4 + q] = m[r][q + 4];
    }
    return true;
}

// Adds (sign 1) or takes out (sign -1) a point's share of the sums.
void add_moments(Moments& m, double dt, double w) {
    double t = w;
    for (double& x : m.t) {
        x += t;
        t *= dt;
    }
}
template <std::size_t N>
void add_values(double (&rhs)[N], double dt, double w, double value) {
    double t = w * value;
    for (double& x : rhs) {
        x += t;
        t *= dt;
    }
}

// The slope at `at` of Akima's spline through the values y at times t
// (ascending, n >= 2, t's span includes `at`). A node's slope weighs the
// secants either side of it by how little the secants beyond them change,
// so that where a turn's rate has a kink (a curve's ramp meets its steady
// part) the slope follows the even side instead of swinging past it, as an
// interpolating cubic does. `floor` is added to both weights: changes of
// that size are the courses' noise, and where the weights are mostly noise
// the slope is the mean of the two secants.
double akima_slope(const double* t, const double* y, std::size_t n, double at, double floor) {
    const long last = static_cast<long>(n) - 2;  // the last secant
    auto secant = [&](long k) { return (y[k + 1] - y[k]) / (t[k + 1] - t[k]); };
    // Beyond the ends the secants go on in a straight line (Akima's rule).
    auto m = [&](long k) {
        if (k < 0) return secant(0) + (secant(0) - secant(std::min(1L, last))) * static_cast<double>(-k);
        if (k > last) return secant(last) + (secant(last) - secant(std::max(0L, last - 1))) * static_cast<double>(k - last);
        return secant(k);
    };
    auto slope = [&](long j) {
        const double before = std::fabs(m(j - 1) - m(j - 2)) + floor, after = std::fabs(m(j + 1) - m(j)) + floor;
        return (after * m(j - 1) + before * m(j)) / (after + before);
    };
    long a = 0;  // the interval [t[a], t[a + 1]] holding `at`
    while (a < last && t[a + 1] <= at) ++a;
    const double h = t[a + 1] - t[a], u = (at - t[a]) / h;
    // The Hermite cubic's slope on its interval.
    return (6 * u * u - 6 * u) / h * (y[a] - y[a + 1]) + (3 * u * u - 4 * u + 1) * slope(a) + (3 * u * u - 2 * u) * slope(a + 1);
}

}  // namespace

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

// The fit of a window's courses is a linear filter of them: its gains
// depend only on when the window's fixes were taken, so the windows of a
// regular log share one, made once (its times to within offset_tolerance_ms;
// a jittering clock moves a fix in and out at the window's edges, so the
// last few are kept).
const CourseLean::Filter* CourseLean::course_filter(std::pair<std::size_t, std::size_t> in, std::int64_t at_ms,
                                                     double half_s) {
    const std::size_t n = in.second - in.first;
    for (const Filter& kept : filters_) {
        bool same = kept.offsets.size() == n;
        for (std::size_t j = 0; same && j < n; ++j) {
            same = std::abs(kept.offsets[j] - (samples_[in.first + j].ms - at_ms)) <= offset_tolerance_ms;
        }
        if (same) return kept.valid ? &kept : nullptr;
    }

    Filter& f = filters_[next_filter_];
    next_filter_ = (next_filter_ + 1) % filters_.size();
    f.offsets.resize(n);
    f.dt.resize(n);
    f.weight.resize(n);
    f.gain.resize(n);
    // The polynomial: cubic where the window has the fixes for it, so that
    // a curve's ramp in and out bends no slope; a straight line below.
    f.degree = n >= course_lean::cubic_from ? 3 : 1;
    f.lightest = 1;
    Moments m;
    for (std::size_t j = 0; j < n; ++j) {
        f.offsets[j] = samples_[in.first + j].ms - at_ms;
        f.dt[j] = f.offsets[j] / 1000.0;
        f.weight[j] = weight(f.dt[j], half_s);
        f.lightest = std::min(f.lightest, f.weight[j]);
        add_moments(m, f.dt[j], f.weight[j]);
    }
    // Column r of the inverse of the normal matrix gives the gains of c_r.
    std::array<std::array<double, 4>, 4> inverse{};
    for (int r = 0; r <= f.degree; ++r) {
        double unit[4] = {};
        unit[r] = 1;
        const auto col = solve(m, unit, f.degree);
        f.valid = col.has_value();
        if (!f.valid) return nullptr;
        for (int q = 0; q < 4; ++q) inverse[q][r] = (*col)[q];
    }
    for (std::size_t j = 0; j < n; ++j) {
        double t = f.weight[j];
        double powers[4];
        for (double& p : powers) p = t, t *= f.dt[j];
        for (int q = 0; q < 4; ++q) {
            double g = 0;
            for (int r = 0; r <= f.degree; ++r) g += inverse[q][r] * powers[r];
            f.gain[j][q] = g;
        }
    }
    // The kinked fits: a kink at fixes hinge_step_s apart, up to hinge_reach_s
    // from the fix, none at the two outermost fixes either side.
    f.hinges.clear();
    std::int64_t last = 0;
    for (std::size_t at = 2; f.degree == 3 && at + 2 < n; ++at) {
        if (std::abs(f.offsets[at]) > hinge_reach_ms || (!f.hinges.empty() && f.offsets[at] - last < hinge_step_ms)) continue;
        last = f.offsets[at];
        const double tau = f.dt[at];
        double a[16] = {};
        for (std::size_t j = 0; j < n; ++j) {
            const double dt = f.dt[j], h = dt > tau ? (dt - tau) * (dt - tau) : 0.0;
            const double b[4] = {1, dt, dt * dt, h};
            for (int r = 0; r < 4; ++r) {
                for (int q = 0; q < 4; ++q) a[r * 4 + q] += f.weight[j] * b[r] * b[q];
            }
        }
        Filter::Hinge hinge{at, {}};
        if (invert4(a, hinge.inverse)) f.hinges.push_back(hinge);
    }
    return &f;
}

// The course's turn at the fix as the cubic's slope averaged with those of
// the kinked fits (see hinge_cubic_weight). Their right-hand sides share the
// sums of 1, dt and dt^2 and differ in the kink's column, which the sums
// from the back of the window give for every kink in one pass.
double CourseLean::hinge_turn(const Filter& f, std::pair<std::size_t, std::size_t> in, double from_course,
                              double cubic_turn, double cubic_residuals) {
    hinge_rhs_.resize(f.hinges.size());
    double r0 = 0, r1 = 0, r2 = 0, squares = 0, weights = 0;
    std::size_t h = f.hinges.size();
    for (std::size_t j = in.second - in.first; j-- > 0;) {
        const double dt = f.dt[j], w = f.weight[j];
        const double y = (samples_[in.first + j].course - from_course) * (pi / 180), wy = w * y;
        r0 += wy, r1 += wy * dt, r2 += wy * dt * dt;
        squares += wy * y;
        weights += w;
        // The kink's column: w * y * (dt - tau)^2 over the fixes from the kink on.
        if (h > 0 && f.hinges[h - 1].at == j) --h, hinge_rhs_[h] = r2 - 2 * dt * r1 + dt * dt * r0;
    }
    const double resolution = course_lean::course_resolution_deg * (pi / 180);
    const double least = weights * resolution * resolution;
    // Weights relative to the cubic's, so that none overflows.
    const double cubic = std::max(cubic_residuals, least);
    double total = course_lean::hinge_cubic_weight, sum = total * cubic_turn;
    for (std::size_t k = 0; k < f.hinges.size(); ++k) {
        const double* m = f.hinges[k].inverse.data();
        const double r3 = hinge_rhs_[k], tau = f.dt[f.hinges[k].at];
        const double x0 = m[0] * r0 + m[1] * r1 + m[2] * r2 + m[3] * r3;
        const double x1 = m[4] * r0 + m[5] * r1 + m[6] * r2 + m[7] * r3;
        const double x2 = m[8] * r0 + m[9] * r1 + m[10] * r2 + m[11] * r3;
        const double x3 = m[12] * r0 + m[13] * r1 + m[14] * r2 + m[15] * r3;
        const double residuals = std::max(squares - (x0 * r0 + x1 * r1 + x2 * r2 + x3 * r3), least);
        const double w = (cubic / residuals) * (cubic / residuals);
        total += w;
        // The slope at the fix: beyond a kink before it, the second parabola's too.
        sum += w * (tau < 0 ? x1 - 2 * tau * x3 : x1);
    }
    return sum / total;
}

double CourseLean::lateral_at(std::size_t i) {
    const Sample& c = samples_[i];
    if (!c.moving) return 0.0;
    // The samples of the window around the fix. Half the window covered at
    // least: a fix at a gap's edge is fitted from one side, a fix alone in
    // it not at all.
    auto window = [&](std::int64_t half_ms) {
        std::size_t from = i, to = i + 1;
        while (from > 0 && c.ms - samples_[from - 1].ms <= half_ms) --from;
        while (to < samples_.size() && samples_[to].ms - c.ms <= half_ms) ++to;
        return std::pair<std::size_t, std::size_t>{from, to};
    };
    auto covers = [&](std::pair<std::size_t, std::size_t> w, double half_s) {
        return (samples_[w.second - 1].ms - samples_[w.first].ms) / 1000.0 >= half_s;
    };

    double turn_rate = nan;  // rad/s, + right
    const auto in = window(course_half_ms);
    const double half_s = course_lean::window_s / 2;
    bool courses = true;
    for (auto it = samples_.begin() + in.first, end = samples_.begin() + in.second; it != end && courses; ++it) {
        courses = !std::isnan(it->course);
    }
    if (courses && in.second - in.first < course_lean::cubic_from) {
        turn_rate = spline_turn(i);
    } else if (courses) {
        if (!covers(in, half_s)) return 0.0;
        const Filter* f = course_filter(in, c.ms, half_s);
        if (!f) return 0.0;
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
        if (residuals >= f->lightest * off * off) {
            const int degree = f->degree;
            Moments m;
            double rhs[4] = {};
            points_.clear();
            for (std::size_t j = in.first; j < in.second; ++j) {
                const double dt = f->dt[j - in.first], w = f->weight[j - in.first];
                const double y = (samples_[j].course - c.course) * (pi / 180);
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
                refit = solve(m, rhs, degree);
                if (!refit) return 0.0;
            }
            k = *refit;
            turn_rate = k[1];
        } else {
            turn_rate = f->hinges.empty() ? k[1] : hinge_turn(*f, in, c.course, k[1], residuals);
        }
    } else {
        // The positions: a polynomial through east and north over the
        // window; the turn is the cross product of velocity and acceleration.
        ++count_.from_positions;
        auto at = window(position_half_ms);
        double position_half_s = course_lean::position_window_s / 2;
        int degree = course_lean::position_degree;
        if (at.second - at.first < course_lean::cubic_from) {
            // Too few fixes for the quartic (1 and 2 Hz): a parabola over the shorter window.
            at = window(sparse_position_half_ms);
            position_half_s = course_lean::sparse_position_window_s / 2;
            degree = 2;
        }
        if (!covers(at, position_half_s) || at.second - at.first < 3) return 0.0;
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
        const auto x = solve(m, east, degree, &east_explained), y = solve(m, north, degree, &north_explained);
        if (!x || !y) return 0.0;
        const double vx = (*x)[1], vy = (*y)[1], ax = 2 * (*x)[2], ay = 2 * (*y)[2];
        const double v2 = vx * vx + vy * vy;
        // Heading clockwise from north: a right turn makes the cross product negative.
        if (v2 > 0) turn_rate = -(vx * ay - vy * ax) / v2;
        if (degree == course_lean::position_degree && v2 > 0) {
            // The quartic's mean squared distance, for the freedom it took.
            const double points = 2.0 * static_cast<double>(at.second - at.first), unknowns = 2.0 * (degree + 1);
            const double spread = (squares - east_explained - north_explained) / m.t[0] * points / (points - unknowns);
            turn_rate = with_arcs(i, turn_rate, spread, std::atan2(vx, vy));
        }
    }
    if (std::isnan(turn_rate)) return 0.0;
    const double lateral = c.mps * turn_rate;
    return std::fabs(lateral) <= course_lean::max_lateral ? lateral : 0.0;
}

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
    std::size_t from = k, to = k + 1;
    const std::int64_t half = half_ms(course_lean::arc_window_s);
    while (from > 0 && c.ms - samples_[from - 1].ms <= half) --from;
    while (to < samples_.size() && samples_[to].ms - c.ms <= half) ++to;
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

// Whether a course agrees with the direction the positions around it took:
// the slope of a straight line through them over track_window_s. Without
// positions on both sides there is nothing against it.
bool CourseLean::on_track(std::size_t j) {
    Sample& s = samples_[j];
    if (s.on_track >= 0) return s.on_track;
    std::size_t from = j, to = j + 1;
    while (from > 0 && s.ms - samples_[from - 1].ms <= track_half_ms) --from;
    while (to < samples_.size() && samples_[to].ms - s.ms <= track_half_ms) ++to;
    if (from == j || to == j + 1) return true;  // not known yet either: decided when it is
    double st = 0, se = 0, sn = 0, stt = 0, ste = 0, stn = 0;
    const double east_scale = mean_metres_per_degree * std::cos(s.where.north * (pi / 180));
    for (std::size_t k = from; k < to; ++k) {
        const double dt = (samples_[k].ms - s.ms) / 1000.0;
        const double e = (samples_[k].where.east - s.where.east) * east_scale;
        const double n = (samples_[k].where.north - s.where.north) * mean_metres_per_degree;
        st += dt, se += e, sn += n, stt += dt * dt, ste += dt * e, stn += dt * n;
    }
    const double count = static_cast<double>(to - from), spread = stt - st * st / count;
    const double ve = ste - st * se / count, vn = stn - st * sn / count;
    bool agrees = true;
    if (spread > 0 && (ve != 0 || vn != 0)) {
        const double track = std::atan2(ve, vn) * (180 / pi);
        agrees = std::fabs(turn_between(track, s.course)) <= course_lean::course_track_deg;
    }
    // Decided once no later fix can fall in its window.
    if (samples_.back().ms - s.ms >= track_half_ms) s.on_track = agrees;
    return agrees;
}

// The slope of Akima's spline through the courses around fix i that agree with
// the positions, up to a fix without a usable course on either side.
double CourseLean::spline_turn(std::size_t i) {
    const Sample& c = samples_[i];
    nodes_.clear();
    for (std::size_t j = i + 1; j-- > 0 && c.ms - samples_[j].ms <= spline_half_ms && !std::isnan(samples_[j].course);) {
        if (on_track(j)) nodes_.push_back(j);
    }
    std::reverse(nodes_.begin(), nodes_.end());
    for (std::size_t j = i + 1; j < samples_.size() && samples_[j].ms - c.ms <= spline_half_ms &&
                                !std::isnan(samples_[j].course);
         ++j) {
        if (on_track(j)) nodes_.push_back(j);
    }
    if (nodes_.size() < 2) return nan;
    // The fix inside the courses' span, which covers half the course window.
    const std::int64_t first = samples_[nodes_.front()].ms - c.ms, last = samples_[nodes_.back()].ms - c.ms;
    if (first > 0 || last < 0 || last - first < course_half_ms) return nan;
    node_t_.clear();
    node_course_.clear();
    for (std::size_t j : nodes_) {
        node_t_.push_back((samples_[j].ms - c.ms) / 1000.0);
        node_course_.push_back(samples_[j].course);
    }
    return akima_slope(node_t_.data(), node_course_.data(), nodes_.size(), 0.0, course_lean::slope_noise_deg_s) *
           (pi / 180);
}

}  // namespace plenvix
