#include "report/report_laps.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/constants.h"
#include "report_assets.h"
#include "text/number_text.h"
#include "text/xml_text.h"
#include "laps/lap_texts.h"

namespace plenvix {
namespace {

bool timed(const Lap& lap) { return lap.kind == LapKind::lap || lap.kind == LapKind::pit; }

// The lap from its crossing to the next at full resolution: the fixes
// between the two instants, with the stretch from the line to the first
// fix and from the last fix to the line at their speeds.
LapCurve whole_lap(const Lap& lap, const std::vector<LapFix>& fixes) {
    LapCurve c;
    c.number = lap.number;
    c.pit = lap.kind == LapKind::pit;
    const double end_t = lap.start_t + lap.time_s;
    const std::size_t from = lap.first_fix > 0 ? lap.first_fix - 1 : 0;
    const std::size_t to = std::min(fixes.size(), lap.end_fix + 1);
    const LapFix* last = nullptr;
    double metres = 0;
    for (std::size_t k = from; k < to; ++k) {
        const LapFix& f = fixes[k];
        if (f.t <= lap.start_t || f.t >= end_t) continue;
        if (!last) {
            c.metres.push_back(0);
            c.elapsed.push_back(0);
            c.kmh.push_back(f.kmh);
            metres = f.kmh / kmh_per_mps * (f.t - lap.start_t);
        } else {
            metres += f.way_m - last->way_m;
        }
        c.metres.push_back(metres);
        c.elapsed.push_back(f.t - lap.start_t);
        c.kmh.push_back(f.kmh);
        last = &f;
    }
    if (last) {
        c.metres.push_back(metres + last->kmh / kmh_per_mps * (end_t - last->t));
        c.elapsed.push_back(lap.time_s);
        c.kmh.push_back(last->kmh);
    }
    return c;
}

// The curve's elapsed time at `metres`, interpolated; its ends beyond them.
double elapsed_at(const LapCurve& c, double metres) {
    const auto j = static_cast<std::size_t>(std::upper_bound(c.metres.begin(), c.metres.end(), metres) - c.metres.begin());
    if (j == 0) return c.elapsed.front();
    if (j == c.metres.size()) return c.elapsed.back();
    const std::size_t i = j - 1;
    if (c.metres[i] == metres) return c.elapsed[i];
    const double f = (metres - c.metres[i]) / (c.metres[j] - c.metres[i]);
    return c.elapsed[i] + f * (c.elapsed[j] - c.elapsed[i]);
}

// Every point more than a `points`th of the lap's length past the one kept
// before (a short lap: every point past it, so that a chart's distances
// rise), and the last.
void thin(LapCurve& c, std::size_t points) {
    if (c.metres.size() < 2 || points < 2) return;
    const double step = c.metres.size() <= points ? 0.0 : c.metres.back() / static_cast<double>(points - 1);
    std::vector<std::size_t> keep{0};
    for (std::size_t k = 1; k + 1 < c.metres.size(); ++k)
        if (c.metres[k] > c.metres[keep.back()] + step && c.metres[k] < c.metres.back()) keep.push_back(k);
    keep.push_back(c.metres.size() - 1);
    auto pick = [&keep](std::vector<double>& v) {
        std::vector<double> out;
        out.reserve(keep.size());
        for (std::size_t k : keep) out.push_back(v[k]);
        v = std::move(out);
    };
    pick(c.metres);
    pick(c.elapsed);
    pick(c.kmh);
    pick(c.delta);
}

void append_numbers(std::string& out, const char* name, const std::vector<double>& v, int decimals) {
    out += '"';
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out += ',';
        append_fixed(out, v[i], decimals);
    }
    out += ']';
}

void append_cell(std::string& out, const char* tag, std::string_view text) {
    out += '<';
    out += tag;
    out += '>';
    append_html_escaped(out, text);
    out += "</";
    out += tag;
    out += '>';
}

}  // namespace

std::vector<LapCurve> lap_curves(const LapTable& table, const std::vector<LapFix>& fixes, std::size_t points) {
    std::vector<LapCurve> out;
    std::optional<std::size_t> best;
    std::size_t turn = 0;
    for (std::size_t k = 0; k < table.laps.size(); ++k) {
        while (turn < table.turns.size() && k >= table.turns[turn].first_lap) ++turn;
        if (!timed(table.laps[k])) continue;
        LapCurve c = whole_lap(table.laps[k], fixes);
        if (c.metres.empty()) continue;
        if (table.turns.size() > 1) c.turn = static_cast<int>(turn);
        if (table.best && *table.best == k) {
            c.best = true;
            best = out.size();
        }
        out.push_back(std::move(c));
    }
    for (LapCurve& c : out) {
        c.delta.resize(c.metres.size(), 0.0);
        if (!best) continue;
        for (std::size_t i = 0; i < c.metres.size(); ++i) c.delta[i] = c.elapsed[i] - elapsed_at(out[*best], c.metres[i]);
    }
    for (LapCurve& c : out) thin(c, points);
    return out;
}

ReportSection laps_section(const LapTable& table, const std::vector<LapFix>& fixes) {
    ReportSection s;
    s.css = report_assets::laps_css;
    s.html = "<section id=\"laps\">\n<h2>Runden</h2>\n";
    if (table.timed() == 0) {
        s.html += "<p class=\"note\">";
        append_html_escaped(s.html, no_laps_note(table));
        s.html += "</p>\n";
        for (const std::string& t : lap_line_texts(table)) {
            append_cell(s.html, "p", t);
            s.html += '\n';
        }
        s.html += "</section>\n";
        return s;
    }
    for (const std::string& t : lap_line_texts(table)) {
        append_cell(s.html, "p", t);
        s.html += '\n';
    }
    // A table per Turn where the log holds several, as the log shows them.
    const std::vector<Turn> turns = shown_turns(table);
    for (std::size_t t = 0; t < turns.size(); ++t) {
        const Turn& turn = turns[t];
        if (turns.size() > 1) {
            append_cell(s.html, "h3", turn_heading(table, turn, t + 1));
            s.html += '\n';
        }
        s.html += "<table class=\"laps\">\n<thead><tr>";
        const LapCells cells = lap_cells(table, turn);
        for (const std::string& h : cells.header) append_cell(s.html, "th", h);
        s.html += "</tr></thead>\n<tbody>\n";
        for (std::size_t k = 0; k < cells.rows.size(); ++k) {
            s.html += turn.best && *turn.best == turn.first_lap + k ? "<tr class=\"best\">" : "<tr>";
            for (const std::string& c : cells.rows[k]) append_cell(s.html, "td", c);
            s.html += "</tr>\n";
        }
        s.html += "</tbody>\n</table>\n";
        for (const std::string& text : lap_best_texts(table, turn)) {
            append_cell(s.html, "p", text);
            s.html += '\n';
        }
    }
    for (const std::string& t : day_best_texts(table)) {
        append_cell(s.html, "p", t);
        s.html += '\n';
    }
    s.html += "<div id=\"chart-lap-v\" class=\"chart\"></div>\n<div id=\"chart-lap-delta\" class=\"chart\"></div>\n"
              "</section>\n";

    s.script = report_assets::laps_js;
    s.data_key = "laps";
    s.data_json = "[";
    std::size_t points = lap_curve_points;
    if (table.turns.size() > 1)
        points = std::clamp<std::size_t>(day_curve_points / static_cast<std::size_t>(table.timed()), 100, points);
    const std::vector<LapCurve> curves = lap_curves(table, fixes, points);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const LapCurve& c = curves[k];
        if (k > 0) s.data_json += ',';
        s.data_json += "{";
        if (c.turn > 0) s.data_json += "\"t\":" + std::to_string(c.turn) + ',';
        s.data_json += "\"n\":" + std::to_string(c.number) + ",\"best\":" + (c.best ? "true" : "false") +
                       ",\"pit\":" + (c.pit ? "true" : "false") + ',';
        append_numbers(s.data_json, "m", c.metres, 1);
        s.data_json += ',';
        append_numbers(s.data_json, "v", c.kmh, 2);
        s.data_json += ',';
        append_numbers(s.data_json, "d", c.delta, 3);
        s.data_json += '}';
    }
    s.data_json += ']';
    return s;
}

}  // namespace plenvix
