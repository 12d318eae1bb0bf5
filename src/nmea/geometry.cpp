#include "nmea/geometry.h"

#include <cmath>

namespace plenvix {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double earth_radius_km = 6371.0008;

double radians(double degrees) { return degrees / 180 * pi; }

}  // namespace

std::optional<double> Entfernung(double north1, double east1, double north2, double east2) {
    const double n1 = radians(north1), e1 = radians(east1);
    const double n2 = radians(north2), e2 = radians(east2);
    const double c = std::sin(n1) * std::sin(n2) + std::cos(n1) * std::cos(n2) * std::cos(e2 - e1);
    // Also catches a NaN from unusable coordinates.
    if (!(c >= -1.0 && c <= 1.0)) return std::nullopt;
    return std::acos(c) * earth_radius_km;
}

std::optional<std::array<double, 6>> Koordinaten_to_Meter(const Position& last0, const Position& last1,
                                                          const Position& last2) {
    auto d_y1 = Entfernung(last0.north, last0.east, last1.north, last0.east);
    auto d_x1 = Entfernung(last0.north, last0.east, last0.north, last1.east);
    auto d_y2 = Entfernung(last1.north, last1.east, last2.north, last1.east);
    auto d_x2 = Entfernung(last1.north, last1.east, last1.north, last2.east);
    if (!d_y1 || !d_x1 || !d_y2 || !d_x2) return std::nullopt;
    double y1 = *d_y1 * 1000, x1 = *d_x1 * 1000, y2 = *d_y2 * 1000, x2 = *d_x2 * 1000;
    if (last1.north > last0.north) y1 = -y1;
    if (last1.east > last0.east) x1 = -x1;
    if (last1.north > last2.north) y2 = -y2;
    if (last1.east > last2.east) x2 = -x2;
    return std::array<double, 6>{x2, y2, 0.0, 0.0, x1, y1};
}

std::optional<double> Radius(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (x2 - x1 == 0 || x3 - x2 == 0) return std::nullopt;
    const double ma = (y2 - y1) / (x2 - x1);
    const double mb = (y3 - y2) / (x3 - x2);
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
