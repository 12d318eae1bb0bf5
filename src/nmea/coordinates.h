#pragma once
#include <cmath>
#include <string_view>

namespace plenvix {

// ddmm.mmmm (or dddmm.mmmm) to decimal degrees, negative for "S" and "W".
// The operations and their order are fixed: results must agree to the last
// digit of the float text form.
inline double dmmm2dec(double v, std::string_view hemisphere) {
    double deg = std::floor(v / 100.0);
    double frac = ((v / 100.0) - deg) / 0.6;
    double result = deg + frac;
    return (hemisphere == "S" || hemisphere == "W") ? -result : result;
}

inline double knots_to_kmh(double knots) { return knots * 1.852; }

}  // namespace plenvix
