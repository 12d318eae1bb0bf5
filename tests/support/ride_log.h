#pragma once
// Rides drawn in metres and logged as a receiver logs them (a GGA and an
// RMC sentence per fix), with six decimals of the minutes and the speed to
// a thousandth of a knot: what a test asks of the geometry is then decided
// by the geometry, not by the rounding of the log.
#include <string>
#include <vector>

namespace plenvix::test {

struct RideFix {
    double t;     // seconds after 10:00:00 UTC on 14.06.2026
    double x, y;  // metres east and north of the start point
    double kmh;
    double alt;   // metres
    double course = 0;  // degrees clockwise from north
};

// How a receiver prints its numbers: decimals of the minutes, of the speed
// in knots, of the course and of the seconds of its times (1 to 3, rounded);
// a receiver may leave the course empty.
struct LogFormat {
    int minute_decimals = 6;
    int speed_decimals = 3;
    int course_decimals = 1;
    bool course_empty = false;
    int time_decimals = 3;
    bool rmc_first = false;  // each fix's RMC sentence before its GGA one, as some loggers write them
};

// The log, between a first and a last line that no builder reads.
std::string ride_log(const std::vector<RideFix>& fixes, double north0 = 48.2, double east0 = 16.3,
                     const LogFormat& format = {});

// Fixes every 1/hz seconds for `seconds`, `place(t)` giving x, y, km/h, alt.
template <class Place>
std::vector<RideFix> sampled(double seconds, int hz, Place place) {
    std::vector<RideFix> out;
    for (int k = 0; k <= static_cast<int>(seconds * hz + 0.5); ++k) {
        const double t = static_cast<double>(k) / hz;
        RideFix f = place(t);
        f.t = t;
        out.push_back(f);
    }
    return out;
}

}  // namespace plenvix::test
