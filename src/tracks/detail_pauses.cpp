/*
 * Finds the places where the log stood still and writes them, and the extremes, as markers. Fixes
 * go through track in time order: a slow one opens or extends the newest pause, a fast one drops
 * that pause if it stayed under 30 seconds. finish makes the same check for a pause the log ends
 * in, so it has to run before the pauses are read for their markers.
 */
#include "tracks/detail_pauses.h"

#include <cmath>

#include "text/number_text.h"
#include "tracks/marker.h"

namespace plenvix {
namespace {

// About 220 m to the north and south; to the east and west the same angle covers less ground away
// from the equator.
constexpr double Bereich = 0.002;  // half-width of a pause's box, degrees

bool within(double v, double centre) { return centre - Bereich < v && v < centre + Bereich; }

}  // namespace

void PauseTracker::track(double KMh, double north, double east, std::optional<std::int64_t> GMT_time,
                         double step_km, double step_s) {
    const double s = std::trunc(KMh);
    // Speeds that truncate to 6 through 10 km/h reach neither branch, so a slow roll neither
    // extends nor ends a pause.
    if (s < 6) {
        since_start_km_ += step_km;
        since_start_s_ += step_s;
        // The entry at (0, 0) gives the band test below something to compare with. Its count of 0
        // lets it be dropped as soon as a slow fix lies outside its band.
        if (Pause_.empty()) Pause_.push_back(PauseEntry{0, Position{0.0, 0.0}});
        PauseEntry& last = Pause_.back();
        if (within(north, last.Koordinaten.north)) {
            if (within(east, last.Koordinaten.east) && GMT_time && PauseStart_) {
                // The span since the pause began, not a sum: begun at 1000 and now at 1095 gives
                // 95. Without a time at either end the count stays as it was.
                last.Anzahl = *GMT_time - *PauseStart_;
                last.km = since_start_km_;
                last.stood_s = since_start_s_;
            }
            return;  // inside the north band no new pause begins
        }
        // `last` may refer to the entry removed here, so it must not be used from this point on.
        if (last.Anzahl < 30) Pause_.pop_back();
        Pause_.push_back(PauseEntry{1, Position{north, east}});
        PauseStart_ = GMT_time;
        since_start_km_ = since_start_s_ = 0.0;
    } else if (s > 10) {
        if (!Pause_.empty()) {
            const PauseEntry& last = Pause_.back();
            bool placeholder = last.Koordinaten.north == 0 && last.Koordinaten.east == 0;
            if (last.Anzahl < 30 && !placeholder) Pause_.pop_back();
        }
    }
}

void PauseTracker::finish() {
    if (!Pause_.empty() && Pause_.back().Anzahl < 30) Pause_.pop_back();
}

std::string Sek_nach_HMS(std::int64_t seconds) {
    std::string out;
    // Minutes aren't split into hours: 3725 seconds give "62 Min 05 Sek".
    append_int_padded(out, seconds / 60, 2);
    out += " Min ";
    append_int_padded(out, seconds % 60, 2);
    out += " Sek";
    return out;
}

void write_pause_markers(const PauseTracker& pauses, std::string_view description, KML_File& kml, Host& host) {
    const MarkerStyle style{"ff00ffff", "0.6", target_icon(), {}};
    for (const PauseEntry& p : pauses.pauses()) {
        if (!shown_pause(p)) continue;
        add_marker(kml, p.Koordinaten, "150", "Pause: " + Sek_nach_HMS(p.Anzahl), description, style);
        host.pump();
    }
}

void write_maxima_markers(const Maxima& Max, const DetailStyles& styles, std::string_view description,
                          KML_File& kml, Host& host) {
    const bool hoehe = styles.altitude_line();
    const double v = Max.speed.value;
    const GroundArgs ground{hoehe ? "absolute" : "relativeToGround", "1"};
    struct Marker {
        const Extreme& at;
        std::string name;
        MarkerStyle style;
        double altitude;  // with an altitude line
    };
    const Marker markers[] = {
        {Max.speed, "max. Speed: " + fixed(v, 2) + " km/h", {"FF0033FF", "0.6", target_icon(), ground},
         Max.highest.value + 20},
        {Max.lowest, "min. Height: " + fixed(Max.lowest.value, 1) + " m", {"FF00FF00", "1", triangle_icon(), ground},
         Max.lowest.value + 20},
        {Max.highest, "max. Height: " + fixed(Max.highest.value, 1) + " m",
         {"FFFF9900", "1", triangle_icon(), ground}, Max.highest.value + 20},
    };
    std::string alt;
    for (const Marker& m : markers) {
        alt.clear();
        // With a speed line all three float at the height of the top speed.
        append_float_text(alt, hoehe ? m.altitude : (v + v / 10) * 3);
        add_marker(kml, m.at.where, alt, m.name, description, m.style);
        host.pump();
    }
}

}  // namespace plenvix
