#include "tracks/heading_fit.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace plenvix {
namespace {

constexpr int max_unknowns = 6;  // the start point and a cubic's four coefficients

// Solves the n x n system a x = b in place by Gaussian elimination with
// partial pivoting; false when it is singular.
bool solve_in_place(std::array<std::array<double, max_unknowns + 1>, max_unknowns>& a, int n,
                    std::array<double, max_unknowns>& x) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 1e-12)) return false;
        std::swap(a[col], a[pivot]);
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double v = a[r][n];
        for (int c = r + 1; c < n; ++c) v -= a[r][c] * x[c];
        x[r] = v / a[r][r];
    }
    return true;
}

}  // namespace

std::optional<HeadingFit> heading_fit(const std::vector<PathPoint>& points, int degree, double heading, double rate) {
    const int n = degree + 3;  // east and north of the first point, the heading's coefficients
    if (points.size() < static_cast<std::size_t>(n) || degree < 1 || degree > 3) return std::nullopt;
    std::array<double, 4> c{heading, rate, 0, 0};
    // Gauss-Newton from the guess; a few rounds reach the noise.
    for (int round = 0; round < 4; ++round) {
        std::array<std::array<double, max_unknowns + 1>, max_unknowns> a{};
        // The path from the first point: each step between two points at
        // the mean of their speeds, in the heading at its middle.
        double east = 0, north = 0;
        std::array<double, 4> d_east{}, d_north{};  // derivatives of the path by the coefficients
        for (std::size_t j = 0; j < points.size(); ++j) {
            const PathPoint& p = points[j];
            if (j > 0) {
                const PathPoint& q = points[j - 1];
                const double mid = (p.dt + q.dt) / 2, step = (p.dt - q.dt) * (p.mps + q.mps) / 2;
                double psi = 0, power = 1;
                for (int k = 0; k <= degree; ++k) psi += c[k] * power, power *= mid;
                const double s = std::sin(psi) * step, co = std::cos(psi) * step;
                east += s, north += co;
                power = 1;
                for (int k = 0; k <= degree; ++k) d_east[k] += co * power, d_north[k] -= s * power, power *= mid;
            }
            // Residuals less the start point's share: east - e0 - path.
            const double re = p.east - east, rn = p.north - north;
            std::array<double, max_unknowns> je{1, 0}, jn{0, 1};
            for (int k = 0; k <= degree; ++k) je[2 + k] = d_east[k], jn[2 + k] = d_north[k];
            for (int r = 0; r < n; ++r) {
                for (int q = 0; q < n; ++q) a[r][q] += p.weight * (je[r] * je[q] + jn[r] * jn[q]);
                a[r][n] += p.weight * (je[r] * re + jn[r] * rn);
            }
        }
        // The start point is solved for anew each round (it enters linearly):
        // the unknowns are it and the coefficients' full values, linearised here.
        for (int r = 0; r < n; ++r) {
            for (int k = 0; k <= degree; ++k) a[r][n] += a[r][2 + k] * c[k];
        }
        std::array<double, max_unknowns> x{};
        if (!solve_in_place(a, n, x)) return std::nullopt;
        double change = 0;
        for (int k = 0; k <= degree; ++k) change = std::fmax(change, std::fabs(x[2 + k] - c[k])), c[k] = x[2 + k];
        if (!std::isfinite(change)) return std::nullopt;
        if (change < 1e-9) break;
    }
    // The residuals of the fit as it stands, its start point the weighted
    // mean of the positions less the path.
    double east = 0, north = 0, weights = 0, se = 0, sn = 0, squares = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
        const PathPoint& p = points[j];
        if (j > 0) {
            const PathPoint& q = points[j - 1];
            const double mid = (p.dt + q.dt) / 2, step = (p.dt - q.dt) * (p.mps + q.mps) / 2;
            double psi = 0, power = 1;
            for (int k = 0; k <= degree; ++k) psi += c[k] * power, power *= mid;
            east += std::sin(psi) * step, north += std::cos(psi) * step;
        }
        const double de = p.east - east, dn = p.north - north;
        weights += p.weight, se += p.weight * de, sn += p.weight * dn, squares += p.weight * (de * de + dn * dn);
    }
    if (!(weights > 0)) return std::nullopt;
    const double residuals = std::max(squares - (se * se + sn * sn) / weights, 0.0);
    return HeadingFit{c[1], residuals, weights};
}

}  // namespace plenvix
