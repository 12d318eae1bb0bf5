#include "lean/course_lean.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "lean/course_windows.h"
#include "lean/polynomial_fit.h"

namespace plenvix {

using namespace course_windows;

// The fit of a window's courses is a linear filter of them: its gains
// depend only on when the window's fixes were taken, so the windows of a
// regular log share one, made once (its times to within offset_tolerance_ms;
// a jittering clock moves a fix in and out at the window's edges, so the
// last few are kept).
const CourseLean::Filter* CourseLean::course_filter(Window in, std::int64_t at_ms, double half_s) {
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
        const auto col = polynomial_fit(m, unit, f.degree);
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
double CourseLean::hinge_turn(const Filter& f, Window in, double from_course, double cubic_turn,
                              double cubic_residuals) {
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

}  // namespace plenvix
