#include "lean/akima.h"

#include <algorithm>
#include <cmath>

namespace plenvix {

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

}  // namespace plenvix
