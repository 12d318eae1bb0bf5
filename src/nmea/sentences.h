#pragma once
// The two sentences the converters read. Recognition is by the tag anywhere
// in the line; other talkers (GN, GL, ...) are not recognised, and the
// checksum is not checked.
#include <string_view>

namespace plenvix {

// $GPGGA,161039.000,4812.8221,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000*5E
namespace gga {
inline constexpr size_t time = 1, latitude = 2, quality = 6, satellites = 7, hdop = 8, altitude = 9, geoid = 11;
}
// $GPRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A*58
namespace rmc {
inline constexpr size_t time = 1, latitude = 3, speed = 7, course = 8, date = 9;
}

// A log's sentences start their lines, so the tag is looked for at the start
// first and only then in the rest of the line.
inline bool has_tag(std::string_view line, std::string_view tag) {
    if (line.substr(0, tag.size()) == tag) return true;
    return line.size() > tag.size() && line.find(tag, 1) != std::string_view::npos;
}
inline bool is_gga(std::string_view line) { return has_tag(line, "$GPGGA"); }
inline bool is_rmc(std::string_view line) { return has_tag(line, "$GPRMC"); }

}  // namespace plenvix
