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
#include "lean/course_lean.h"
#include "nmea/all_talkers.h"
#include "nmea/reading.h"

namespace plenvix {

// What a builder hands back to the run.
struct Built {
    // What the reading took from the log: the reading of every talker says
    // so (every builder reads the log by the same rules).
    ReadingReport reading;
    std::string document;           // "GPX": the document written beside the log
    std::optional<LeanCount> lean;  // the lean from the course, when it was asked for and used
};

// "Hoehe_Boden", "Hoehe_relativ", "Hoehe_absolut", "Speed_relativ".
Built NMEA_to_Line(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                   const Reading& reading = {});
// "Beschleunigung".
Built NMEA_to_Beschleunigungen(const std::filesystem::path& input, const Calculation& calc, KML_File& kml,
                               Host& host, const Reading& reading = {});
// "Details_Speed_Speed", "Details_Speed_G-Force", "Details_Hoehe_Speed", "Details_Hoehe_G-Force",
// alone on a reading of its own (a run reads a log once for every view of
// its fixes: views/stream_views.h).
Built NMEA_to_Detail(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading = {});

}  // namespace plenvix
