#include <string>

#include "nmea/all_talkers.h"
#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentences.h"
#include "tracks/builders.h"
#include "tracks/tuple.h"

namespace plenvix {
namespace {

// One curtain: reads the whole window and writes the tuples that belong to
// this curtain straight into the open line string. Each curtain reads the
// log on its own, so memory stays the same however long the log is.
void write_curtain(LogWindow& window, bool accelerating, KML_File& kml, Host& host, const Reading& reading) {
    std::string tuples;
    double previous = 0.0;
    auto rmc_sentence = [&](std::string_view rmc_text) {
        Fields f(rmc_text, rmc::speed);
        double step = 0.0;
        if (auto knots = f.number(rmc::speed)) {
            double cur = knots_to_kmh(*knots) * 5;
            step = (cur - previous) * 5;
            previous = cur;
        } else {
            previous = 0.0;
        }
        if (step == 0 || step != step) return;  // neither curtain gets a tuple
        auto pos = f.position(rmc::latitude);
        if (!pos) return;
        if (accelerating) {
            append_tuple(tuples, pos->east, pos->north, step > 0 ? step : 0.0);
        } else {
            append_tuple(tuples, pos->east, pos->north, step < 0 ? -step : 0.0);
        }
        if (tuples.size() >= (1u << 16)) {
            kml.line_write(tuples);
            tuples.clear();
        }
    };
    if (reading.all_talkers) {
        for_each_sentence(window, [&] { host.pump(); }, reading.report, [&](const Sentence& s) {
            if (s.kind == SentenceKind::rmc) rmc_sentence(s.text);
        });
    } else {
        std::string_view line;
        while (window.next(line)) {
            host.pump();
            if (is_rmc(line)) rmc_sentence(line);
        }
    }
    kml.line_write(tuples);
}

}  // namespace

void NMEA_to_Beschleunigungen(const std::filesystem::path& log, std::string_view, KML_File& kml, Host& host,
                              const Reading& reading) {
    // Both readers are opened first: an unreadable log fails before either curtain.
    LogWindow accel(log), decel(log);
    LineArgs args;
    args.color_1 = "99ffaaaa";
    args.width = "3.5";
    args.name = "Beschleunigung";
    args.color = "ff0000ff";
    kml.line_open(args);
    write_curtain(accel, true, kml, host, reading);
    kml.line_close();
    args.name = "Verzoegerung";
    args.color = "ffff0000";
    kml.line_open(args);
    write_curtain(decel, false, kml, host, reading);
    kml.line_close();
}

}  // namespace plenvix
