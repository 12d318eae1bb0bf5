/*
 * Writes the markers for pauses and extremes into the KML folder the caller holds open. Pauses are
 * filtered by shown_pause; the extremes are the top speed and the lowest and highest altitude.
 * They all carry the one description passed in, and the host is pumped after each marker.
 */
#include "tracks/detail_markers.h"

#include <string>

#include "text/number_text.h"
#include "tracks/marker.h"

namespace plenvix {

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
    // With an altitude line the speed marker takes the highest altitude plus 20, not the altitude
    // at its own place.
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
        // The height is appended, so the text of the marker before has to go first. On a speed
        // line a top speed of 100 gives (100 + 10) * 3 = 330, a tenth above the line's own 300.
        alt.clear();
        // With a speed line all three float at the height of the top speed.
        append_float_text(alt, hoehe ? m.altitude : (v + v / 10) * 3);
        add_marker(kml, m.at.where, alt, m.name, description, m.style);
        host.pump();
    }
}

}  // namespace plenvix
