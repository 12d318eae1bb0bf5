#pragma once
#include <cstddef>

namespace plenvix {

// The slope at `at` of Akima's spline through the values y at times t
// (ascending, n >= 2, t's span includes `at`). A node's slope weighs the
// secants either side of it by how little the secants beyond them change,
// so that where a turn's rate has a kink (a curve's ramp meets its steady
// part) the slope follows the even side instead of swinging past it, as an
// interpolating cubic does. `floor` is added to both weights: changes of
// that size are the values' noise, and where the weights are mostly noise
// the slope is the mean of the two secants.
double akima_slope(const double* t, const double* y, std::size_t n, double at, double floor);

}  // namespace plenvix
