#pragma once
// The track builders: each reads the log itself and fills the folder that
// the run has opened, as its calculation says. The host's pump keeps a window alive meanwhile; the
// reading says which sentences count.
#include <filesystem>
#include <string>

#include "common/calculation.h"
#include "common/host.h"
#include "kml/kml_file.h"
#include "nmea/reading.h"
#include "tracks/trip_summary.h"

namespace plenvix {

// "Hoehe_Boden", "Hoehe_relativ", "Hoehe_absolut", "Speed_relativ".
void NMEA_to_Line(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                  const Reading& reading = {});
// "Beschleunigung".
void NMEA_to_Beschleunigungen(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml,
                              Host& host, const Reading& reading = {});
// "Details_Speed_Speed", "Details_Speed_G-Force", "Details_Hoehe_Speed", "Details_Hoehe_G-Force".
void NMEA_to_Detail(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                    const Reading& reading = {});
// "Statistik": the trip summary as one placemark at the start of the ride,
// and returned for the log and a CSV file.
TripSummary NMEA_to_Statistik(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml,
                              Host& host, const Reading& reading = {});
// "Profil": a gx:Track of the accepted fixes with their speed, lean angle,
// total G and HDOP, for Google Earth's elevation profile and time slider.
// The document's head must be profile_head().
void NMEA_to_Profil(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                    const Reading& reading = {});
DocumentHead profile_head();
// "GPX": writes its own document beside the log and returns its name.
std::string NMEA_to_GPX(const std::filesystem::path& log, const Calculation& Berechnung, Host& host,
                        const Reading& reading = {});

}  // namespace plenvix
