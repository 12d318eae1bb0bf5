#pragma once
// The colours of the detail track's placemarks, by speed or by lean angle:
// the report's chart and map take the same.
#include <string_view>

namespace plenvix {

// The colour of a placemark from its table index: 23 colours, negative
// indices counting back from the end, anything else "ff010000".
std::string_view detail_colour(double index);
// Where an index falls in the table: 0 to detail_colour_count - 1, or
// detail_colour_count for the colour outside it.
inline constexpr int detail_colour_count = 23;
int detail_colour_slot(double index);
// The table index by speed (km/h) or by lean angle (degrees).
double speed_colour_index(double KMh);
double lean_colour_index(double Schraeglage);

}  // namespace plenvix
