/*
 * Draws the log as one line string in a single pass. The line content picks which sentences are
 * asked for and what becomes a point's height: the altitude, or else a multiple of the speed.
 * Tuples gather in a string that is written in blocks between line_open and line_close, and the
 * sentence reader's report is returned.
 */
#include <cstddef>
#include <string>
#include <string_view>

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

// By LineColour: yellow, green, red, and for a typed name that is none of
// them the writer's default.
constexpr std::string_view line_colours[] = {"ff00ffff", "ff00ff00", "ff0000ff", "ffffffff"};
// By LineMode.
constexpr std::string_view altitude_modes[] = {"clampToGround", "relativeToGround", "absolute"};

}  // namespace

Built NMEA_to_Line(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                   const Reading& reading) {
    LogWindow window(input);  // opened first: an unreadable log fails before the line string
    LineArgs args;
    args.name = calc.name;
    args.color = line_colours[static_cast<size_t>(calc.line_colour)];
    args.color_1 = "4f00ffff";
    args.width = "3.5";
    args.altitudeMode = altitude_modes[static_cast<size_t>(calc.line_mode)];
    kml.line_open(args);
    const bool altitude = calc.line_content == LineContent::altitude;
    const bool speed = calc.line_content == LineContent::speed;
    std::string tuples;  // written in blocks, not one call per tuple
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view line;
    // The wanted kind is a template argument, so the choice made at run time needs a call of its
    // own for each case.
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
            // A speed that doesn't read counts as 0, which keeps the point in the line at height
            // 0; 100 km/h gives height 300.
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
    // Writes what is left below the block size; without it the end of the track would be lost.
    kml.line_write(tuples);
    kml.line_close();
    Built built;
    built.reading = sentences.report();
    return built;
}

}  // namespace plenvix
