#pragma once
// Geometry of fixes: the distance between two fixes, the local offsets of
// three fixes in metres, and the radius of the circle through three points.
// A failure is an outcome of its own (nullopt), never 0, infinity or NaN.
//
// The formulas and the order of their operations are fixed on purpose: the
// curve radii, and through them the lean angles and colours of the detail
// track, depend on the exact rounding of these steps.
#include <array>
#include <optional>

#include "common/constants.h"
#include "nmea/fields.h"

namespace plenvix {

// The mean earth radius that the distance of two fixes takes, in km, and
// the same radius in metres, for plane offsets around a fix.
inline constexpr double mean_earth_radius_km = 6371.0008;
inline constexpr double mean_earth_radius_m = 6371000.8;
inline constexpr double mean_metres_per_degree = mean_earth_radius_m * pi / 180;
// The lap gates, the laps' distances and the report's map place positions
// on a sphere of a round 6371 km: the crossing instants and the map's
// metres are made with it, and the mean radius would move their last digits.
inline constexpr double round_earth_radius_m = 6371000.0;
inline constexpr double round_metres_per_degree = round_earth_radius_m * pi / 180;

// Great-circle distance in km by the spherical law of cosines. Fails when
// rounding pushes the cosine outside [-1, 1], which happens for a position
// and itself (or nearly itself) at some latitudes.
std::optional<double> Entfernung(double north1, double east1, double north2, double east2);

// Places last2, last1 and last0 (the newest) in a plane around last1, in
// metres, east as x and north as y: {x2, y2, 0, 0, x1, y1}, that is last2
// relative to last1, last1 at the origin, last0 relative to last1.
std::optional<std::array<double, 6>> Koordinaten_to_Meter(const Position& last0, const Position& last1,
                                                          const Position& last2);

// A position with its angles in radians and the sine and cosine of its
// latitude: worked out once per fix, they serve every distance the fix takes
// part in, with the very values the formulas above compute.
struct FixAngles {
    explicit FixAngles(const Position& p);
    Position degrees;
    double north, east;  // radians
    double sin_north, cos_north;
};
std::optional<double> Entfernung(const FixAngles& a, const FixAngles& b);
std::optional<std::array<double, 6>> Koordinaten_to_Meter(const FixAngles& last0, const FixAngles& last1,
                                                          const FixAngles& last2);

// Radius of the circle through (x1, y1), (x2, y2), (x3, y3). Fails on every
// division by zero: x2 == x1, x3 == x2, equal chord slopes, or a slope of 0.
std::optional<double> Radius(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace plenvix
