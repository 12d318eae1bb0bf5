#pragma once
// The markers of the detail track and of the trip summary: a point whose
// label is written in its icon's colour, a fifth larger than plain names.
#include <optional>
#include <string_view>

#include "kml/kml_file.h"
#include "nmea/fields.h"

namespace plenvix {

struct MarkerStyle {
    std::string_view colour;
    std::string_view scale;
    std::string_view icon;  // empty: the target icon
    GroundArgs ground;
};

// A marker without a position has empty coordinates: it stands where an
// RMC sentence didn't read.
void add_marker(KML_File& kml, const std::optional<Position>& where, std::string_view altitude,
                std::string_view name, std::string_view description, const MarkerStyle& style);

}  // namespace plenvix
