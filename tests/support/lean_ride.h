#pragma once
// A simulated ride with the true lean at every fix: straights and curves
// whose curvature ramps in and out, braking before the curves and
// accelerating out of them, a stretch at walking pace and a stop; logged
// as a receiver logs it, with its noise and the resolution of its texts.
#include <cstdint>
#include <vector>

#include "support/ride_log.h"

namespace plenvix::test {

struct LeanRideOptions {
    int hz = 10;
    std::uint64_t seed = 1;
    // A receiver that leaves the course field empty.
    bool course_empty = false;
    // Fixes lost now and then, and an outage of a few seconds.
    bool gaps = false;
};

struct LeanRide {
    std::vector<RideFix> fixes;  // what the receiver reports
    std::vector<double> kmh;     // true speed at each fix
    std::vector<double> lean;    // true lean angle, degrees, positive to the right
    LogFormat format;            // how the receiver prints it
};

LeanRide simulate_lean_ride(const LeanRideOptions& options);

}  // namespace plenvix::test
