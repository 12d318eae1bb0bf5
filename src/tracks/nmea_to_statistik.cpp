// The trip summary in the document: one placemark at the start of the ride
// whose description is the summary's table.
#include <string>

#include "text/number_text.h"
#include "tracks/builders.h"

namespace plenvix {

TripSummary NMEA_to_Statistik(const std::filesystem::path& log, const Calculation&, KML_File& kml, Host& host,
                              const Reading& reading) {
    TripSummary s = summarize(log, host, reading);
    // Without a fix there is no place to put it: the log and the CSV row
    // say that the log holds none.
    if (!s.start_position) return s;
    std::string description, lat, lon;
    append_summary_table(description, s);
    append_float_text(lat, s.start_position->north);
    append_float_text(lon, s.start_position->east);
    PlacemarkArgs a;
    a.latitude = lat;
    a.longitude = lon;
    a.description = description;
    a.name = "Statistik";
    a.color = "ffffff00";
    a.scale = "1.0";
    a.LabelColor = "ffffff00";
    a.LabelScale = "1.2";
    a.altitudeMode = "clampToGround";
    a.bis_zum_Boden = "0";
    kml.add_placemarker_Quorz(a);
    host.pump();
    return s;
}

}  // namespace plenvix
