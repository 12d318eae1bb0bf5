#pragma once
// A line's frame in metres, around its point: along its direction of travel
// and to the right of it. Flat: a line is tens of metres wide.
#include <cmath>

#include "common/lap_lines.h"
#include "laps/laps.h"
#include "nmea/geometry.h"

namespace plenvix {

struct GateFrame {
    double north, east, cos_north;
    double ux, uy;  // the direction of travel, east and north
    explicit GateFrame(const Gate& g)
        : north(g.north), east(g.east), cos_north(std::cos(g.north * pi / 180)),
          ux(std::sin(g.bearing * pi / 180)), uy(std::cos(g.bearing * pi / 180)) {}
    void place(const LapFix& f, double& along, double& across) const {
        const double x = (f.east - east) * round_metres_per_degree * cos_north;
        const double y = (f.north - north) * round_metres_per_degree;
        along = x * ux + y * uy;
        across = x * uy - y * ux;
    }
};

// How far apart two directions are, 0 to 180 degrees.
inline double degrees_apart(double a, double b) { return std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0); }

}  // namespace plenvix
