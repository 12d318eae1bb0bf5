#include <string>

#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentences.h"
#include "tracks/builders.h"
#include "tracks/tuple.h"

namespace plenvix {

void NMEA_to_Beschleunigungen(const std::filesystem::path& log, std::string_view, KML_File& kml, Host& host) {
    // The two curtains are built whole before anything is written; they are
    // a small part of the log (coordinates only).
    std::string accel, decel;
    double previous = 0.0;
    LogWindow window(log);
    std::string_view line;
    while (window.next(line)) {
        host.pump();
        if (!is_rmc(line)) continue;
        Fields f(line, rmc::speed);
        double step = 0.0;
        if (auto knots = f.number(rmc::speed)) {
            double cur = knots_to_kmh(*knots) * 5;
            step = (cur - previous) * 5;
            previous = cur;
        } else {
            previous = 0.0;
        }
        auto pos = f.position(rmc::latitude);
        if (!pos) continue;
        if (step > 0) {
            append_tuple(accel, pos->east, pos->north, step);
            append_tuple(decel, pos->east, pos->north, 0.0);
        } else if (step < 0) {
            append_tuple(decel, pos->east, pos->north, -step);
            append_tuple(accel, pos->east, pos->north, 0.0);
        }
    }
    LineArgs args;
    args.color_1 = "99ffaaaa";
    args.width = "3.5";
    args.name = "Beschleunigung";
    args.color = "ff0000ff";
    kml.line_open(args);
    kml.line_write(accel);
    kml.line_close();
    args.name = "Verzoegerung";
    args.color = "ffff0000";
    kml.line_open(args);
    kml.line_write(decel);
    kml.line_close();
}

}  // namespace plenvix
