#pragma once
// A simulated ride with the true lean at every fix: straights and curves
// whose curvature ramps in and out, braking before the curves and
// accelerating out of them, a stretch at walking pace and a stop; logged
// as a receiver logs it, with its noise and the resolution of its texts.
#include <cstdint>
#include <vector>

#include "support/ride_log.h"

namespace plenvix::test {

// The roads: a tour of curves from 35 to 120 m with ramps of 20 to 40 m
// after a walk; a circuit of the same radii, every ramp 25 m and some curves
// straight into the next; a town ride of corners from 12 to 20 m, stops and
// a walk in its middle.
enum class Road { tour, circuit, town };

// The receivers: a calm one (drift 0.5 m over a minute, 0.1 m white, 5 cm/s
// of velocity noise, courses to 2 decimals, at 1 Hz coarser texts) and a
// noisy one (drift 0.6 m over 40 s, 0.15 m white, 6 cm/s, the course to 1
// decimal at every rate).
enum class Receiver { calm, noisy };

struct LeanRideOptions {
    int hz = 10;
    std::uint64_t seed = 1;
    // A receiver that leaves the course field empty.
    bool course_empty = false;
    // Fixes lost now and then, and an outage of a few seconds.
    bool gaps = false;
    Road road = Road::tour;
    Receiver receiver = Receiver::calm;
};

struct LeanRide {
    std::vector<RideFix> fixes;  // what the receiver reports
    std::vector<double> kmh;     // true speed at each fix
    std::vector<double> lean;    // true lean angle, degrees, positive to the right
    LogFormat format;            // how the receiver prints it
};

LeanRide simulate_lean_ride(const LeanRideOptions& options);

}  // namespace plenvix::test
