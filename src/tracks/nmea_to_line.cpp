#include <string>

#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "text/number_text.h"
#include "tracks/builders.h"
#include "tracks/tuple.h"

namespace plenvix {
namespace {

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::string_view line_colour(std::string_view calc) {
    if (contains(calc, "Boden")) return "ff00ffff";
    if (contains(calc, "Hoehe")) return "ff00ff00";
    if (contains(calc, "Speed")) return "ff0000ff";
    return "ffffffff";  // a typed name that is none of them: the writer's default
}

std::string_view altitude_mode(std::string_view calc) {
    if (contains(calc, "Boden")) return "clampToGround";
    if (contains(calc, "relativ")) return "relativeToGround";
    if (contains(calc, "absolut")) return "absolute";
    return "relativeToGround";
}

}  // namespace

void append_tuple_place(std::string& out, double east, double north) {
    append_float_text(out, east);
    out += ',';
    append_float_text(out, north);
    out += ',';
}

void append_tuple_height(std::string& out, double height) {
    append_float_text(out, height);
    out += ' ';
}

void append_tuple(std::string& out, double east, double north, double height) {
    append_tuple_place(out, east, north);
    append_tuple_height(out, height);
}

void NMEA_to_Line(const std::filesystem::path& log, std::string_view calc, KML_File& kml, Host& host,
                  const Reading& reading) {
    LogWindow window(log);  // opened first: an unreadable log fails before the line string
    LineArgs args;
    args.name = calc;
    args.color = line_colour(calc);
    args.color_1 = "4f00ffff";
    args.width = "3.5";
    args.altitudeMode = altitude_mode(calc);
    kml.line_open(args);
    const bool altitude = contains(calc, "Hoehe");
    const bool speed = !altitude && contains(calc, "Speed");
    std::string tuples;  // written in blocks, not one call per tuple
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view line;
    auto next = [&] {
        if (altitude) return sentences.next<Wanted::gga>(kind, line);
        if (speed) return sentences.next<Wanted::rmc>(kind, line);
        return sentences.next<Wanted::none>(kind, line);
    };
    while (next()) {
        if (altitude) {
            Fields f(line, gga::altitude);
            auto pos = f.position(gga::latitude);
            auto alt = f.number(gga::altitude);
            if (!pos || !alt) continue;
            append_tuple(tuples, pos->east, pos->north, *alt);
        } else {
            Fields f(line, rmc::speed);
            double kmh = knots_to_kmh(f.number(rmc::speed).value_or(0.0));
            auto pos = f.position(rmc::latitude);
            if (!pos) continue;
            append_tuple(tuples, pos->east, pos->north, kmh * 3);
        }
        if (tuples.size() >= (1u << 16)) {
            kml.line_write(tuples);
            tuples.clear();
        }
    }
    kml.line_write(tuples);
    kml.line_close();
}

}  // namespace plenvix
