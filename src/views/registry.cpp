#include "views/registry.h"

#include <utility>

namespace plenvix {
namespace {

constexpr std::pair<Builder, KmlBuilder> kml_builders[] = {
    {Builder::line, NMEA_to_Line},        {Builder::acceleration, NMEA_to_Beschleunigungen},
    {Builder::detail, NMEA_to_Detail},    {Builder::summary, NMEA_to_Statistik},
    {Builder::profile, NMEA_to_Profil},   {Builder::laps, NMEA_to_Runden},
};

}  // namespace

KmlBuilder kml_builder(Builder kind) {
    for (const auto& [k, build] : kml_builders) {
        if (k == kind) return build;
    }
    return NMEA_to_Line;  // every name no other builder takes
}

}  // namespace plenvix
