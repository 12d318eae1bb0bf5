// The detail track: a scan of the log that draws the detail line and keeps
// one record per fix, then a placemark per record, the pause markers and
// the three extremes.
#include <string>

#include "nmea/line_reader.h"
#include "tracks/builders.h"
#include "tracks/detail_pauses.h"
#include "tracks/detail_placemarks.h"
#include "tracks/detail_scan.h"

namespace plenvix {

void NMEA_to_Detail(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                    const Reading& reading) {
    LogWindow window(log);  // opened first: an unreadable log fails before the line string
    const DetailStyles& styles = Berechnung.styles;
    DetailScan scan = scan_details(window, styles, kml, host, reading);

    kml.folder_open("Details");
    PauseTracker pauses;
    std::string description;  // the last record's, for the markers below
    write_fix_placemarks(scan, styles, kml, host, pauses, description);
    pauses.finish();
    write_pause_markers(pauses, description, kml, host);
    kml.folder_close();

    kml.folder_open("Maxima");
    // Without a record there is no fix to describe and no extreme worth
    // showing: the folder stays empty rather than holding made-up values.
    if (scan.Max && !scan.Details.empty()) write_maxima_markers(*scan.Max, styles, description, kml, host);
    kml.folder_close();
}

}  // namespace plenvix
