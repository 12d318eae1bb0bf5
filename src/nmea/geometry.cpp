/*
 * Turns fixes into great-circle distances, plane offsets in metres and the radius of a curve.
 * FixAngles holds the radians and the latitude's sine and cosine; distances and offsets all end in
 * central_angle_km, so they share its rounding and its failure. The six offsets come in the order
 * of Radius's parameters, with last1 as the middle point. Nothing is kept between calls.
 */
#include "nmea/geometry.h"

#include <cmath>

#include "platform/libm.h"

namespace plenvix {
namespace {

double radians(double degrees) { return degrees / 180 * pi; }

// The law of cosines from the sines and cosines of both latitudes and the
// longitudes in radians. The cosine of a difference of exactly 0 is 1.
std::optional<double> central_angle_km(double sin1, double cos1, double e1, double sin2, double cos2, double e2) {
    // Needs no wrap at 180 degrees: the cosine repeats every full turn, so going from 179 to -179
    // degrees (-358) gives the cosine of 2 degrees.
    const double de = e2 - e1;
    const double c = sin1 * sin2 + cos1 * cos2 * (de == 0 ? 1.0 : libm::cos(de));
    // Also catches a NaN from unusable coordinates.
    if (!(c >= -1.0 && c <= 1.0)) return std::nullopt;
    return libm::acos(c) * mean_earth_radius_km;
}

}  // namespace

std::optional<double> Entfernung(double north1, double east1, double north2, double east2) {
    const double n1 = radians(north1), e1 = radians(east1);
    const double n2 = radians(north2), e2 = radians(east2);
    return central_angle_km(libm::sin(n1), libm::cos(n1), e1, libm::sin(n2), libm::cos(n2), e2);
}

// Members are initialised in the order the struct declares them, so `north` must stay declared
// ahead of `sin_north` and `cos_north`, which are computed from it.
FixAngles::FixAngles(const Position& p)
    : degrees(p), north(radians(p.north)), east(radians(p.east)), sin_north(libm::sin(north)), cos_north(libm::cos(north)) {}

std::optional<double> Entfernung(const FixAngles& a, const FixAngles& b) {
    return central_angle_km(a.sin_north, a.cos_north, a.east, b.sin_north, b.cos_north, b.east);
}

std::optional<std::array<double, 6>> Koordinaten_to_Meter(const FixAngles& last0, const FixAngles& last1,
                                                          const FixAngles& last2) {
    // Each offset is a distance along one axis: the second point takes the
    // first one's longitude (north offsets) or latitude (east offsets).
    auto d_y1 = central_angle_km(last0.sin_north, last0.cos_north, last0.east, last1.sin_north, last1.cos_north,
                                 last0.east);
    auto d_x1 = central_angle_km(last0.sin_north, last0.cos_north, last0.east, last0.sin_north, last0.cos_north,
                                 last1.east);
    auto d_y2 = central_angle_km(last1.sin_north, last1.cos_north, last1.east, last2.sin_north, last2.cos_north,
                                 last1.east);
    auto d_x2 = central_angle_km(last1.sin_north, last1.cos_north, last1.east, last1.sin_north, last1.cos_north,
                                 last2.east);
    if (!d_y1 || !d_x1 || !d_y2 || !d_x2) return std::nullopt;
    double y1 = *d_y1 * 1000, x1 = *d_x1 * 1000, y2 = *d_y2 * 1000, x2 = *d_x2 * 1000;
    // An arc cosine is never negative, so the direction seen from last1 is put back here: with
    // last1 at 50.000 north and last0 at 50.001, y1 stays about +111 m; swapped, it becomes about
    // -111 m.
    if (last1.degrees.north > last0.degrees.north) y1 = -y1;
    if (last1.degrees.east > last0.degrees.east) x1 = -x1;
    if (last1.degrees.north > last2.degrees.north) y2 = -y2;
    if (last1.degrees.east > last2.degrees.east) x2 = -x2;
    return std::array<double, 6>{x2, y2, 0.0, 0.0, x1, y1};
}

std::optional<std::array<double, 6>> Koordinaten_to_Meter(const Position& last0, const Position& last1,
                                                          const Position& last2) {
    return Koordinaten_to_Meter(FixAngles(last0), FixAngles(last1), FixAngles(last2));
}

// Finds the centre where the perpendicular bisectors of the two chords meet, then measures to the
// first point. For (0,0), (1,1), (2,0) the slopes are 1 and -1, the centre is x = 1, ya = 0, and
// the radius 1.
std::optional<double> Radius(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (x2 - x1 == 0 || x3 - x2 == 0) return std::nullopt;
    const double ma = (y2 - y1) / (x2 - x1);
    const double mb = (y3 - y2) / (x3 - x2);
    // Equal slopes put the three points on one line, which no circle passes through.
    if (ma == 0 || mb == 0 || 2 * (mb - ma) == 0) return std::nullopt;
    const double x = (ma * mb * (y1 - y3) + mb * (x1 + x2) - ma * (x2 + x3)) / (2 * (mb - ma));
    const double ya = (-1 / ma) * (x - (x1 + x2) / 2) + (y1 + y2) / 2;
    const double dx = x - x1, dy = ya - y1;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Points that overflow the arithmetic have no usable radius either.
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

}  // namespace plenvix
