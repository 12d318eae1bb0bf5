#pragma once
// A steady turn through positions, driven at the speeds the receiver gave:
// the heading turns at a constant rate, the path is its integral at those
// speeds plus a start point, fitted to the positions by least squares.
// Unlike a polynomial through each coordinate it spends no freedom on the
// speed, which a receiver's Doppler speed gives far better, and follows a
// steady circle exactly however long the window.
#include <optional>
#include <vector>

namespace plenvix {

struct PathPoint {
    double dt;           // seconds from the fix
    double east, north;  // metres from the fix
    double mps;          // the receiver's speed, m/s
    double weight;
};

struct CircleFit {
    double rate;       // the heading's rate of turn, rad/s clockwise
    double residuals;  // the weighted sum of the squared distances, m^2
    double weights;    // the sum of the weights
};

// The fit of the points (ascending in time), from the heading `heading`
// (radians clockwise from north) at dt = 0 and the rate `rate` on; none when
// the points don't determine it.
std::optional<CircleFit> circle_fit(const std::vector<PathPoint>& points, double heading, double rate);

}  // namespace plenvix
