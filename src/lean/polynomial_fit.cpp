/*
 * Solves small linear systems by elimination with row swaps: the normal equations of a weighted
 * polynomial fit, and the inverse of a 4x4 matrix. Both work on local copies, so their inputs stay
 * unchanged, and both give up when a column has no usable pivot.
 */
#include "lean/polynomial_fit.h"

#include <cmath>
#include <utility>

namespace plenvix {

std::optional<std::array<double, 4>> polynomial_fit(const Moments& m, const double* rhs, int degree,
                                                    double* explained) {
    const int n = degree + 1;
    double a[6][7];
    for (int r = 0; r < n; ++r) {
        // Entry (r, c) is the sum of w * dt^(r + c), so degree 5 reads up to t[10], the last
        // moment.
        for (int c = 0; c < n; ++c) a[r][c] = m.t[r + c];
        a[r][n] = rhs[r];
    }
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        // Written as a negation so that a NaN pivot is refused too.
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
    if (explained) {
        *explained = 0;
        for (int r = 0; r < n; ++r) *explained += coef[r] * rhs[r];
    }
    // Below degree 3 the unused coefficients stay 0; above it, the higher ones shape the fit but
    // are not returned.
    return std::array<double, 4>{coef[0], coef[1], coef[2], coef[3]};
}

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
        // Clearing the rows above the pivot as well leaves the identity on the left and the
        // inverse on the right, without back substitution.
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

}  // namespace plenvix
