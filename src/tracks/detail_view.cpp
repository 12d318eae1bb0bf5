/*
 * Draws the detail track in stages that only move forward: the line while the scan adds records,
 * then the "Details" folder with a placemark per fix and the pause markers, then the "Maxima"
 * folder. stage_ tells which KML element is open, and each callback first brings it to the stage
 * it needs. The first fix closes the line, so the records have to be added before it.
 */
#include "tracks/detail_view.h"

#include "tracks/builders.h"

namespace plenvix {

DetailView::DetailView(const DetailStyles& styles, KML_File& kml, Host& host)
    : styles_(styles), kml_(kml), host_(host), line_(styles.altitude_line()), placemarks_(styles, kml) {}

void DetailView::open_line() {
    LineArgs args;
    if (styles_.altitude_line()) {
        args.name = "Höhe";
        args.altitudeMode = "absolute";
    } else {
        args.name = "Speed";
    }
    kml_.line_open(args);
    stage_ = Stage::line;
}

void DetailView::close_line() {
    // With no records the line is still opened, so that the close below has its match.
    if (stage_ == Stage::before) open_line();
    kml_.line_write(tuples_);
    tuples_.clear();
    kml_.line_close();
    kml_.folder_open("Details");
    stage_ = Stage::placemarks;
}

void DetailView::records_added(const DetailScan& scan) {
    if (stage_ == Stage::before) open_line();
    line_.append_new(scan, tuples_);
    // Tuples gather to 64 KiB before they are written; close_line writes what is left.
    if (tuples_.size() >= (1u << 16)) {
        kml_.line_write(tuples_);
        tuples_.clear();
    }
}

void DetailView::fix(const Detail& d, const DerivedFix& f) {
    if (stage_ != Stage::placemarks) close_line();
    any_fix_ = true;
    placemarks_.write(d, f, f.last);
    pauses_.track(d.KMh, d.North, d.East, f.GMT_time);
}

void DetailView::finish(const FixesRead& read) {
    if (stage_ != Stage::placemarks) close_line();
    // Drops a last pause that stayed too short, before the markers are written.
    pauses_.finish();
    // The last fix's description, which the markers show too.
    const std::string& description = placemarks_.description();
    write_pause_markers(pauses_, description, kml_, host_);
    kml_.folder_close();

    kml_.folder_open("Maxima");
    // Without a record there is no fix to describe and no extreme worth
    // showing: the folder stays empty rather than holding made-up values.
    if (read.Max && any_fix_) write_maxima_markers(*read.Max, styles_, description, kml_, host_);
    kml_.folder_close();
}

Built NMEA_to_Detail(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading) {
    // The view is called back from read_fixes, so the whole track is written by the time that
    // returns.
    DetailView view(calc.styles, kml, host);
    FixesRead read = read_fixes(input, host, reading, {&view});
    Built built;
    built.reading = std::move(read.reading);
    built.lean = read.lean;
    return built;
}

}  // namespace plenvix
