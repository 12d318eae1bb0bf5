// The laps in the document: a track per lap (in a folder per Turn where the
// log holds several), the best one wider and in a colour of its own, pit
// laps dimmed; the start/finish and sector lines drawn across the track; and
// a placemark at the line whose description is the lap table (one per Turn).
#include "laps/laps_view.h"

#include <cmath>
#include <string>
#include <vector>

#include "laps/lap_fixes.h"
#include "laps/lap_texts.h"
#include "nmea/geometry.h"
#include "text/xml_text.h"
#include "tracks/marker.h"
#include "tracks/tuple.h"

namespace plenvix {
namespace {


void append_paragraph(std::string& out, const std::string& text, bool bold = false) {
    out += bold ? "<p><b>" : "<p>";
    append_html_escaped(out, text);
    out += bold ? "</b></p>" : "</p>";
}

// The lines, then a table per Turn as the log shows them.
void append_table(std::string& out, const LapTable& table) {
    out += "<![CDATA[<TABLE><TR><TD colspan=2><b>Runden</b></TD></TR>";
    for (const std::string& t : lap_line_texts(table)) {
        out += "<TR><TD colspan=2>";
        append_html_escaped(out, t);
        out += "</TD></TR>";
    }
    out += "</TABLE>";
    const std::vector<Turn> turns = shown_turns(table);
    for (std::size_t k = 0; k < turns.size(); ++k) {
        if (turns.size() > 1) append_paragraph(out, turn_heading(table, turns[k], k + 1), true);
        out += "<TABLE border=1><TR>";
        const LapCells cells = lap_cells(table, turns[k]);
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
        for (const std::string& t : lap_best_texts(table, turns[k])) append_paragraph(out, t);
    }
    for (const std::string& t : day_best_texts(table)) append_paragraph(out, t);
    out += "]]>";
}

void draw_gate(KML_File& kml, const Gate& g, std::string_view name, std::string_view colour) {
    LineArgs args;
    args.name = name;
    args.color = colour;
    args.width = "4.0";
    args.altitudeMode = "clampToGround";
    args.bis_zum_Boden = "0";
    kml.line_open(args);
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
    std::string name = lap.number > 0 ? "Runde " + std::to_string(lap.number) : lap_kind_text(lap.kind);
    name += "  " + lap_time_text(lap.time_s);
    LineArgs args;
    args.name = name;
    args.altitudeMode = "clampToGround";
    args.bis_zum_Boden = "0";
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
    for (std::size_t k = lap.first_fix; k < lap.end_fix && k < fixes.size(); ++k) {
        append_tuple(tuples, fixes[k].east, fixes[k].north, 0);
        if (tuples.size() >= (1u << 16)) {
            kml.line_write(tuples);
            tuples.clear();
        }
    }
    kml.line_write(tuples);
    kml.line_close();
}

}  // namespace

LapsView::LapsView(Host& host, LapLines lines, std::uintmax_t log_bytes) : host_(host), lines_(std::move(lines)) {
    // Room for the most fixes the log's bytes can hold (an RMC sentence
    // with a place and a time takes more than this), so that the list never
    // moves: a vector that grows holds its fixes twice meanwhile, beside the
    // records the detail track still keeps. Only what is written takes memory.
    constexpr std::uintmax_t fewest_bytes_per_fix = 32;
    fixes_.reserve(static_cast<std::size_t>(log_bytes / fewest_bytes_per_fix + 1));
}

void LapsView::fix(const Detail& d, const DerivedFix& f) { add_lap_fix(fixes_, d, f); }

void LapsView::finish(const FixesRead& read) {
    if (lines_.finish) {
        table_ = time_laps(fixes_, Circuit{*lines_.finish, lines_.sectors});
    } else if (auto found = time_laps_automatic(fixes_, lines_.sectors)) {
        table_ = std::move(*found);
    }
    if (read.first_fix_ms) start_at_first_fix(table_, static_cast<double>(*read.first_fix_ms) / 1000);
}

void LapsView::write(KML_File& kml) {
    if (table_.timed() == 0) return;
    // A folder per Turn where the log holds several, each with its best lap marked.
    const std::vector<Turn> turns = shown_turns(table_);
    for (std::size_t t = 0; t < turns.size(); ++t) {
        if (turns.size() > 1) kml.folder_open("Turn " + std::to_string(t + 1), "0", "1");
        for (std::size_t k = turns[t].first_lap; k < turns[t].end_lap; ++k) {
            draw_lap(kml, fixes_, table_.laps[k], turns[t].best && *turns[t].best == k);
            host_.pump();
        }
        if (turns.size() > 1) kml.folder_close();
    }
    draw_gate(kml, table_.circuit.finish, "Start/Ziel", "ff0000ff");
    for (std::size_t s = 0; s < table_.circuit.sectors.size(); ++s)
        draw_gate(kml, table_.circuit.sectors[s], "Sektor " + std::to_string(s + 1), "ffff00ff");
    std::string description;
    append_table(description, table_);
    const MarkerStyle style{"ff0000ff", "1.0", "", {"clampToGround", "0"}};
    add_marker(kml, Position{table_.circuit.finish.north, table_.circuit.finish.east}, "0.0", "Runden",
               description, style);
}

}  // namespace plenvix
