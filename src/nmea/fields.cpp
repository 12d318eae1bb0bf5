#include "nmea/fields.h"

#include "nmea/coordinates.h"

namespace plenvix {

Fields::Fields(std::string_view line) {
    size_t start = 0;
    while (count_ + 1 < max_fields) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) break;
        fields_[count_++] = line.substr(start, comma - start);
        start = comma + 1;
    }
    fields_[count_++] = line.substr(start);
}

std::optional<Position> Fields::position(size_t i) const {
    auto lat = number(i);
    auto ns = text(i + 1);
    auto lon = number(i + 2);
    auto ew = text(i + 3);
    if (!lat || !ns || !lon || !ew) return std::nullopt;
    return Position{dmmm2dec(*lat, *ns), dmmm2dec(*lon, *ew)};
}

}  // namespace plenvix
