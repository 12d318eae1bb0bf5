#include "nmea/fields.h"

#include "nmea/coordinates.h"

namespace plenvix {

Fields::Fields(std::string_view line, size_t last) {
    // Fields are a few bytes long: a plain loop beats a search call per field.
    const char* p = line.data();
    const char* const end = p + line.size();
    const size_t wanted = last < max_fields - 1 ? last + 1 : max_fields - 1;  // fields that end at a comma
    const char* start = p;
    for (; p != end; ++p) {
        if (*p != ',') continue;
        fields_[count_++] = std::string_view(start, static_cast<size_t>(p - start));
        start = p + 1;
        if (count_ == wanted) {
            if (wanted < max_fields - 1) return;  // what follows is not read
            break;
        }
    }
    fields_[count_++] = std::string_view(start, static_cast<size_t>(end - start));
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
