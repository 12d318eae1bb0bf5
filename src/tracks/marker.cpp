/*
 * Turns an optional position, texts and a style into one placemark whose label takes the icon's
 * colour.
 */
#include "tracks/marker.h"

#include <string>

#include "text/number_text.h"

namespace plenvix {

void add_marker(KML_File& kml, const std::optional<Position>& where, std::string_view altitude,
                std::string_view name, std::string_view description, const MarkerStyle& style) {
    std::string lat, lon;
    if (where) {
        append_float_text(lat, where->north);
        append_float_text(lon, where->east);
    }
    PlacemarkArgs a;
    // Assigns the whole GroundArgs base at once, so a field of that base set before this line
    // would be overwritten.
    static_cast<GroundArgs&>(a) = style.ground;
    a.latitude = lat;
    a.longitude = lon;
    a.altitude = altitude;
    a.description = description;
    a.name = name;
    a.icon = style.icon;
    a.color = style.colour;
    a.scale = style.scale;
    a.LabelColor = style.colour;
    a.LabelScale = "1.2";
    kml.add_placemarker_Quorz(a);
}

}  // namespace plenvix
