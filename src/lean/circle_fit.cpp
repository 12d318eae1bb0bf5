#include "lean/circle_fit.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace plenvix {
namespace {

// Solves the 4 x 4 system in place (its last column the right-hand side) by
// Gaussian elimination with partial pivoting; false when it is singular.
bool solve4(std::array<std::array<double, 5>, 4>& a, std::array<double, 4>& x) {
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 1e-12)) return false;
        std::swap(a[col], a[pivot]);
        for (int r = col + 1; r < 4; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 5; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 3; r >= 0; --r) {
        double v = a[r][4];
        for (int c = r + 1; c < 4; ++c) v -= a[r][c] * x[c];
        x[r] = v / a[r][r];
    }
    return true;
}

}  // namespace

std::optional<CircleFit> circle_fit(const std::vector<PathPoint>& points, double heading, double rate) {
    if (points.size() < 4) return std::nullopt;
    double residuals = 0, weights = 0;
    // Gauss-Newton in the start point (which enters linearly, so it is solved
    // for whole each round), the heading and the rate, from the guess; from
    // a local polynomial's heading and rate two rounds reach a change far
    // below the noise.
    for (int round = 0; round < 4; ++round) {
        std::array<std::array<double, 5>, 4> a{};
        // The path from the first point: each step between two points at the
        // mean of their speeds, in the heading at its middle. The heading's
        // sine and cosine turn from step to step, as the steps of a regular
        // log all take the same time, by one rotation.
        double east = 0, north = 0, squares = 0;
        double de0 = 0, de1 = 0, dn0 = 0, dn1 = 0;  // the path's derivatives by heading and rate
        double sin_psi = 0, cos_psi = 1, last_mid = 0, last_gap = -1, sin_turn = 0, cos_turn = 1;
        weights = 0;
        for (std::size_t j = 0; j < points.size(); ++j) {
            const PathPoint& p = points[j];
            if (j > 0) {
                const PathPoint& q = points[j - 1];
                const double mid = (p.dt + q.dt) / 2, step = (p.dt - q.dt) * (p.mps + q.mps) / 2;
                if (j == 1) {
                    sin_psi = std::sin(heading + rate * mid), cos_psi = std::cos(heading + rate * mid);
                } else {
                    const double gap = mid - last_mid;
                    if (std::fabs(gap - last_gap) > 1e-9) {
                        sin_turn = std::sin(rate * gap), cos_turn = std::cos(rate * gap), last_gap = gap;
                    }
                    const double s = sin_psi * cos_turn + cos_psi * sin_turn;
                    cos_psi = cos_psi * cos_turn - sin_psi * sin_turn, sin_psi = s;
                }
                last_mid = mid;
                const double s = sin_psi * step, c = cos_psi * step;
                east += s, north += c;
                de0 += c, de1 += c * mid, dn0 -= s, dn1 -= s * mid;
            }
            // What the start point and a change of heading and rate have to
            // explain: the position less the path.
            const double re = p.east - east, rn = p.north - north, w = p.weight;
            weights += w, squares += w * (re * re + rn * rn);
            const double je[4] = {1, 0, de0, de1}, jn[4] = {0, 1, dn0, dn1};
            for (int r = 0; r < 4; ++r) {
                for (int c = r; c < 4; ++c) a[r][c] += w * (je[r] * je[c] + jn[r] * jn[c]);
                a[r][4] += w * (je[r] * re + jn[r] * rn);
            }
        }
        if (!(weights > 0)) return std::nullopt;
        for (int r = 1; r < 4; ++r) {
            for (int c = 0; c < r; ++c) a[r][c] = a[c][r];
        }
        const std::array<double, 4> rhs{a[0][4], a[1][4], a[2][4], a[3][4]};
        std::array<double, 4> x{};
        if (!solve4(a, x)) return std::nullopt;
        // The residuals after the step, as far as the path is linear in it.
        residuals = std::max(squares - (x[0] * rhs[0] + x[1] * rhs[1] + x[2] * rhs[2] + x[3] * rhs[3]), 0.0);
        heading += x[2], rate += x[3];
        if (!std::isfinite(heading) || !std::isfinite(rate)) return std::nullopt;
        if (std::fabs(x[2]) < 1e-5 && std::fabs(x[3]) < 1e-5) break;
    }
    return CircleFit{rate, residuals, weights};
}

}  // namespace plenvix
