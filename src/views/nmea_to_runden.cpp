// The laps in the document: a track per lap, the best one wider and in a
// colour of its own, pit laps dimmed; the start/finish and sector lines
// drawn across the track; and a placemark at the line whose description is
// the lap table.
#include <cmath>
#include <string>
#include <vector>

#include "text/xml_text.h"
#include "views/builders.h"
#include "laps/lap_fixes.h"
#include "laps/lap_texts.h"
#include "nmea/geometry.h"
#include "tracks/marker.h"
#include "tracks/tuple.h"

namespace plenvix {
namespace {


// The CDATA section keeps the XML parser from taking the tags as elements. The viewer still reads
// the content as HTML, so each text from the table is escaped on its own.
void append_table(std::string& out, const LapTable& table) {
    out += "<![CDATA[<TABLE><TR><TD colspan=2><b>Runden</b></TD></TR>";
    for (const std::string& t : lap_line_texts(table)) {
        out += "<TR><TD colspan=2>";
        append_html_escaped(out, t);
        out += "</TD></TR>";
    }
    out += "</TABLE><TABLE border=1><TR>";
    const LapCells cells = lap_cells(table);
    for (const std::string& h : cells.header) {
        out += "<TD><b>";
        append_html_escaped(out, h);
        out += "</b></TD>";
    }
    out += "</TR>";
    for (const auto& row : cells.rows) {
        out += "<TR>";
        for (const std::string& c : row) {
            out += "<TD>";
            append_html_escaped(out, c);
            out += "</TD>";
        }
        out += "</TR>";
    }
    out += "</TABLE>";
    for (const std::string& t : lap_best_texts(table)) {
        out += "<p>";
        append_html_escaped(out, t);
        out += "</p>";
    }
    out += "]]>";
}

// Draws the gate as a line of two points with the gate's place in the middle, so it is twice
// gate_half_width_m long.
void draw_gate(KML_File& kml, const Gate& g, std::string_view name, std::string_view colour) {
    LineArgs args;
    args.name = name;
    args.color = colour;
    args.width = "4.0";
    args.altitudeMode = "clampToGround";
    args.bis_zum_Boden = "0";
    kml.line_open(args);
    // Bearings run clockwise from north. At 0 the offset is all east, so the line runs west to
    // east; at 90 it is all south. The east part is also divided by the cosine of the latitude,
    // because degrees of longitude shrink towards the poles: at 60 degrees north the same metres
    // take twice as many.
    const double b = g.bearing * pi / 180;
    // Across the direction of travel: to the right is (cos b, -sin b) east and north.
    const double de = gate_half_width_m * std::cos(b) / (round_metres_per_degree * std::cos(g.north * pi / 180));
    const double dn = -gate_half_width_m * std::sin(b) / round_metres_per_degree;
    std::string tuples;
    append_tuple(tuples, g.east - de, g.north - dn, 0);
    append_tuple(tuples, g.east + de, g.north + dn, 0);
    kml.line_write(tuples);
    kml.line_close();
}

void draw_lap(KML_File& kml, const std::vector<LapFix>& fixes, const Lap& lap, bool best) {
    // Only a lap with a number above 0 is called "Runde"; the others go by their kind.
    std::string name = lap.number > 0 ? "Runde " + std::to_string(lap.number) : lap_kind_text(lap.kind);
    name += "  " + lap_time_text(lap.time_s);
    LineArgs args;
    args.name = name;
    args.altitudeMode = "clampToGround";
    args.bis_zum_Boden = "0";
    // The best lap is tested first, or it could be drawn as a plain one. KML colours are alpha,
    // blue, green, red: ff00ff00 is opaque green, 80c0c0c0 a half-transparent grey.
    if (best) {
        args.color = "ff00ff00";
        args.width = "4.0";
    } else if (lap.kind == LapKind::lap) {
        args.color = "ff00aaff";
        args.width = "2.0";
    } else {
        args.color = "80c0c0c0";
        args.width = "1.5";
    }
    kml.line_open(args);
    std::string tuples;
    // end_fix is one past the last fix: 10 and 14 draw fixes 10 to 13. The second test keeps the
    // index inside `fixes`.
    for (std::size_t k = lap.first_fix; k < lap.end_fix && k < fixes.size(); ++k) {
        append_tuple(tuples, fixes[k].east, fixes[k].north, 0);
        // The size is tested after a whole tuple was added, so a piece never ends inside one. What
        // is left goes out after the loop.
        if (tuples.size() >= (1u << 16)) {
            kml.line_write(tuples);
            tuples.clear();
        }
    }
    kml.line_write(tuples);
    kml.line_close();
}

}  // namespace

// The fixes are all collected before timing starts, and the laps then refer to them by index, so
// `fixes` must stay as it is until the last lap is drawn.
Built NMEA_to_Runden(const std::filesystem::path& log, const Calculation&, KML_File& kml, Host& host,
                     const Reading& reading) {
    Built built;
    std::vector<LapFix> fixes;
    FixesRead read = for_each_fix(
        log, host, [&](const Detail& d, const DerivedFix& f) { add_lap_fix(fixes, d, f); }, reading);
    built.reading = std::move(read.reading);
    built.lean = read.lean;
    LapTable table;
    // A finish line given in the reading wins; a line is searched for only without one. If none is
    // found the table stays as constructed.
    if (reading.laps.finish) {
        table = time_laps(fixes, Circuit{*reading.laps.finish, reading.laps.sectors});
    } else if (auto found = time_laps_automatic(fixes, reading.laps.sectors)) {
        table = std::move(*found);
    }
    // Without a timed lap nothing is drawn, but the table is still handed back.
    if (table.timed() > 0) {
        for (std::size_t k = 0; k < table.laps.size(); ++k) {
            // `best` is an optional index into table.laps, so it is tested before it is compared.
            draw_lap(kml, fixes, table.laps[k], table.best && *table.best == k);
            host.pump();
        }
        draw_gate(kml, table.circuit.finish, "Start/Ziel", "ff0000ff");
        for (std::size_t s = 0; s < table.circuit.sectors.size(); ++s)
            draw_gate(kml, table.circuit.sectors[s], "Sektor " + std::to_string(s + 1), "ffff00ff");
        std::string description;
        append_table(description, table);
        const MarkerStyle style{"ff0000ff", "1.0", "", {"clampToGround", "0"}};
        add_marker(kml, Position{table.circuit.finish.north, table.circuit.finish.east}, "0.0", "Runden",
                   description, style);
    }
    // Moved last, because the laps, gates and marker above all read the table.
    built.laps = std::move(table);
    return built;
}

}  // namespace plenvix
