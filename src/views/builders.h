#pragma once
// The track builders: each reads the log itself and fills the folder that
// the run has opened, as its calculation says. The host's pump keeps a
// window alive meanwhile; the reading says which sentences count.
#include <filesystem>
#include <optional>
#include <string>

#include "common/calculation.h"
#include "common/host.h"
#include "kml/kml_file.h"
#include "nmea/all_talkers.h"
#include "nmea/reading.h"
#include "lean/course_lean.h"
#include "profile/profile_view.h"
#include "laps/laps.h"
#include "summary/trip_summary.h"

namespace plenvix {

// What a builder hands back to the run.
struct Built {
    // What the reading took from the log: the reading of every talker says
    // so (every builder reads the log by the same rules).
    ReadingReport reading;
    std::optional<TripSummary> summary;  // "Statistik"
    std::string document;                // "GPX": the document written beside the log
    std::optional<LeanCount> lean;       // the lean from the course, when it was asked for and used
    std::optional<LapTable> laps;        // "Runden": no timed lap when none was found
};

// "Hoehe_Boden", "Hoehe_relativ", "Hoehe_absolut", "Speed_relativ".
Built NMEA_to_Line(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                  const Reading& reading = {});
// "Beschleunigung".
Built NMEA_to_Beschleunigungen(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml,
                              Host& host, const Reading& reading = {});
// The views of the settled fixes, each alone on a reading of its own (the
// run reads a log once for all it chose: views/stream_views.h).
// "Details_Speed_Speed", "Details_Speed_G-Force", "Details_Hoehe_Speed", "Details_Hoehe_G-Force".
Built NMEA_to_Detail(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading = {});
// "Statistik": the trip summary as one placemark at the start of the ride.
Built NMEA_to_Statistik(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                        const Reading& reading = {});
// "Profil": the profile track; the document's head must be profile_head().
Built NMEA_to_Profil(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading = {});
// "Runden": the laps through the reading's lines, or through a line found on a circuit.
Built NMEA_to_Runden(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading = {});
// "GPX": writes its own document beside the log and hands back its name.
Built NMEA_to_GPX(const std::filesystem::path& log, const Calculation& Berechnung, Host& host,
                        const Reading& reading = {});

}  // namespace plenvix
