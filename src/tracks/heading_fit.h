#pragma once
// The turn of a path from its positions and its speeds: the heading is a
// polynomial of the time, the path its integral at the speeds the receiver
// gave, plus a start point; fitted to the positions by least squares.
// Unlike a polynomial through each coordinate, it spends no freedom on the
// speed, which the receiver's Doppler speed gives far better, and follows a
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

// A fit of the points (ascending in time) whose heading is a polynomial of
// `degree` (1 to 3), from the heading `heading` (radians clockwise from
// north) and rate `rate` at the fix on; none when the points don't
// determine it.
struct HeadingFit {
    double rate;       // the heading's rate at dt = 0, rad/s clockwise
    double residuals;  // the weighted sum of the squared distances, m^2
    double weights;    // the sum of the weights
};
std::optional<HeadingFit> heading_fit(const std::vector<PathPoint>& points, int degree, double heading, double rate);

}  // namespace plenvix
