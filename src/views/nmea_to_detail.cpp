// The detail track: a scan of the log that keeps one record per fix and
// draws the detail line from the records as they come, then a placemark per
// record, the pause markers and the three extremes.
#include <string>

#include "nmea/line_reader.h"
#include "views/builders.h"
#include "fixes/detail_fixes.h"
#include "tracks/detail_line.h"
#include "tracks/detail_markers.h"
#include "tracks/detail_placemarks.h"
#include "fixes/detail_scan.h"
#include "fixes/detail_scan_log.h"

namespace plenvix {
namespace {

// Opens the detail line, reads the whole window into `scanner` and the
// line, and closes it. Returns what the reading took from the log.
ReadingReport scan_with_line(LogWindow& window, const DetailStyles& styles, KML_File& kml, Host& host,
                             const Reading& reading, DetailScanner& scanner) {
    LineArgs args;
    if (styles.altitude_line()) {
        args.name = "Höhe";
        args.altitudeMode = "absolute";
    } else {
        args.name = "Speed";
    }
    kml.line_open(args);
    DetailLine line(styles.altitude_line());
    std::string tuples;
    ReadingReport read = scan_log(window, host, reading, scanner, [&] {
        line.append_new(scanner.result(), tuples);
        if (tuples.size() >= (1u << 16)) {
            kml.line_write(tuples);
            tuples.clear();
        }
    });
    kml.line_write(tuples);
    kml.line_close();
    return read;
}

// Every record to its placemark and to the pauses; leaves the last
// record's description in `description`.
PauseTracker place_records(const DetailScan& scan, const DetailStyles& styles, KML_File& kml, Host& host,
                           std::string& description) {
    FixPlacemarks placemarks(styles, kml);
    PauseTracker pauses;
    FixDeriver derive(scan.texts);
    const size_t count = scan.Details.size();
    for (size_t i = 0; i < count; ++i) {
        host.pump();
        const Detail& d = scan.Details[i];
        const DerivedFix& fix = derive.next(d);
        placemarks.write(d, fix, i + 1 == count);
        pauses.track(d.KMh, d.North, d.East, fix.GMT_time);
    }
    pauses.finish();
    description = placemarks.description();
    return pauses;
}

}  // namespace

Built NMEA_to_Detail(const std::filesystem::path& log, const Calculation& Berechnung, KML_File& kml, Host& host,
                     const Reading& reading) {
    LogWindow window(log);  // opened first: an unreadable log fails before the line string
    const DetailStyles& styles = Berechnung.styles;
    DetailScanner scanner(reading);
    Built built;
    built.reading = scan_with_line(window, styles, kml, host, reading, scanner);
    built.lean = scanner.lean_count();
    const DetailScan& scan = scanner.result();

    kml.folder_open("Details");
    std::string description;  // the last record's, for the markers below
    const PauseTracker pauses = place_records(scan, styles, kml, host, description);
    write_pause_markers(pauses, description, kml, host);
    kml.folder_close();

    kml.folder_open("Maxima");
    // Without a record there is no fix to describe and no extreme worth
    // showing: the folder stays empty rather than holding made-up values.
    if (scan.Max && !scan.Details.empty()) write_maxima_markers(*scan.Max, styles, description, kml, host);
    kml.folder_close();
    return built;
}

}  // namespace plenvix
