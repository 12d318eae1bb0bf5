#pragma once
// The windows of the course lean in milliseconds, and what its parts share
// (course_lean.cpp, course_filter.cpp, course_arcs.cpp, course_spline.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "lean/course_lean.h"

namespace plenvix::course_windows {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr std::int64_t half_ms(double window_s) { return static_cast<std::int64_t>(window_s * 500 + 0.5); }
inline constexpr std::int64_t course_half_ms = half_ms(course_lean::window_s);
inline constexpr std::int64_t position_half_ms = half_ms(course_lean::position_window_s);
inline constexpr std::int64_t sparse_position_half_ms = half_ms(course_lean::sparse_position_window_s);
inline constexpr std::int64_t spline_half_ms = half_ms(course_lean::spline_window_s);
inline constexpr std::int64_t track_half_ms = half_ms(course_lean::track_window_s);
// Loggers whose clock jitters by a millisecond or two (.099, .201) would
// make every window's filter anew; gains for times that close differ by
// a few thousandths at most.
inline constexpr std::int64_t offset_tolerance_ms = 2;
// A path fit's mean squared distance counts at least as positions printed to
// 5 decimals of a minute (2 cm) would make it.
inline constexpr double least_spread_m2 = 0.02 * 0.02 / 12;
// A circle centred at a fix this close to where it is wanted will do.
inline constexpr std::int64_t arc_tolerance_ms = 60;
inline constexpr std::int64_t hinge_step_ms = half_ms(2 * course_lean::hinge_step_s);
inline constexpr std::int64_t hinge_reach_ms = half_ms(2 * course_lean::hinge_reach_s);
// How far a fix's value looks either way: the spline's nodes each look at
// the positions around them; the steady circles are off the fix's centre.
inline constexpr std::int64_t arc_reach_ms =
    half_ms(course_lean::arc_window_s) +
    half_ms(2 * course_lean::arc_centres_s[std::size(course_lean::arc_centres_s) - 1]);
inline constexpr std::int64_t reach_ms =
    std::max({course_half_ms, position_half_ms, spline_half_ms + track_half_ms, arc_reach_ms});

// The difference of two courses folded into -180..180 degrees.
inline double turn_between(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// A weight that falls smoothly from 1 at the fix towards the edge of the
// window, where it is still (1 - 0.8^2)^2 = 0.13.
inline double weight(double dt, double half_s) {
    const double u = dt / (half_s * 1.25);
    return (1 - u * u) * (1 - u * u);
}

}  // namespace plenvix::course_windows
