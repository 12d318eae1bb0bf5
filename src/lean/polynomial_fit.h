#pragma once
// Weighted least squares in time: a polynomial through values at times dt
// from a fix, by its normal equations from running sums, so that points can
// be added and taken out again.
#include <array>
#include <cstddef>
#include <optional>

namespace plenvix {

// The sums of the points' weights times dt^0..dt^10.
struct Moments {
    double t[11] = {};
};

// Adds (w > 0) or takes out (w < 0) a point's share of the sums.
inline void add_moments(Moments& m, double dt, double w) {
    double t = w;
    for (double& x : m.t) {
        x += t;
        t *= dt;
    }
}
// The same for the sums of the weights times the values times dt^0..dt^(N-1).
template <std::size_t N>
void add_values(double (&rhs)[N], double dt, double w, double value) {
    double t = w * value;
    for (double& x : rhs) {
        x += t;
        t *= dt;
    }
}

// The polynomial of `degree` (at most 5) from the sums `m` and `rhs` (of
// which degree + 1 are used): its coefficients c0..c3 (value, first
// derivative, half the second, ...) at dt = 0, or none when the points
// don't determine it. `explained`, when given, gets what the fit explains
// of the values' weighted squares.
std::optional<std::array<double, 4>> polynomial_fit(const Moments& m, const double* rhs, int degree,
                                                    double* explained = nullptr);

// The inverse of a 4x4 matrix (row-major) by Gauss-Jordan elimination with
// partial pivoting; false when it is singular.
bool invert4(const double (&a)[16], std::array<double, 16>& out);

}  // namespace plenvix
