#pragma once
// The lines a session's laps are timed through, as the user gives them.
#include <optional>
#include <string>
#include <vector>

namespace plenvix {

// A line across the track: through the point, across the direction of
// travel `bearing` (degrees clockwise from north), gate_half_width_m to
// either side.
struct Gate {
    double north = 0, east = 0;  // WGS84 degrees
    double bearing = 0;
};
inline constexpr double gate_half_width_m = 20.0;

struct LapLines {
    std::optional<Gate> finish;  // none: the program finds one
    std::vector<Gate> sectors;   // in the order they are ridden
    std::string track_file;      // the file they came from, as given; empty without
};

}  // namespace plenvix
