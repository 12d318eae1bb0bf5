/*
 * Builds the lap part of the report: HTML tables per Turn, and JSON from which the page's script
 * draws. laps_section writes both and calls lap_curves, which cuts each timed lap out of the fixes
 * with whole_lap, compares it with the best lap of its Turn by distance, and thins it last. Two
 * numberings tie the HTML and JSON together and must stay in step: a Turn's index in shown_turns,
 * and a lap's index in table.laps. Fixes and motion are parallel arrays, indexed alike.
 */
#include "report/report_laps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/constants.h"
#include "report_assets.h"
#include "text/number_text.h"
#include "text/xml_text.h"
#include "laps/lap_texts.h"

namespace plenvix {
namespace {

// Laps of other kinds still get a table row, but with empty speed cells and no curve.
bool timed(const Lap& lap) { return lap.kind == LapKind::lap || lap.kind == LapKind::pit; }

// A place between two fixes, at the share `f` of the way from `a` to `b`.
std::pair<double, double> between(const Position& origin, const LapFix& a, const LapFix& b, double f) {
    return local_metres(origin, Position{a.north + f * (b.north - a.north), a.east + f * (b.east - a.east)});
}

// The lap from its crossing to the next at full resolution: the fixes
// between the two instants, with the stretch from the line to the first
// fix and from the last fix to the line at their speeds.
LapCurve whole_lap(const Lap& lap, const std::vector<LapFix>& fixes, const LapMotion& motion, const Position& origin) {
    LapCurve c;
    c.number = lap.number;
    c.pit = lap.kind == LapKind::pit;
    const double end_t = lap.start_t + lap.time_s;
    // One fix wider than the lap on both sides, clamped to the array, in case a fix next to the
    // line belongs to the neighbouring lap's range; the time test in the loop decides which ones
    // count.
    const std::size_t from = lap.first_fix > 0 ? lap.first_fix - 1 : 0;
    const std::size_t to = std::min(fixes.size(), lap.end_fix + 1);
    // Motion that doesn't match the fixes one to one can't be indexed by fix, so the G values
    // become zeros and the curve's arrays keep equal lengths.
    const bool moved = motion.glat.size() == fixes.size() && motion.glon.size() == fixes.size();
    // The place, the G of fix `k`; at the line, between it and its neighbour `j`.
    auto place = [&](std::size_t k, std::optional<std::size_t> j, double line_t) {
        std::pair<double, double> xy = local_metres(origin, Position{fixes[k].north, fixes[k].east});
        // The share is taken by time. With fix k at 10.2 s, its neighbour at 9.8 s and the line at
        // 10.0 s, f is -0.2 / -0.4 = 0.5, halfway. Equal times would divide by zero, and a line
        // instant outside the pair would extrapolate; in both cases the place stays that of fix k.
        // The G is not interpolated.
        if (j && fixes[*j].t != fixes[k].t) {
            const double f = (line_t - fixes[k].t) / (fixes[*j].t - fixes[k].t);
            if (f >= 0 && f <= 1) xy = between(origin, fixes[k], fixes[*j], f);
        }
        c.x.push_back(xy.first);
        c.y.push_back(xy.second);
        c.glat.push_back(moved ? motion.glat[k] : 0.0);
        c.glon.push_back(moved ? motion.glon[k] : 0.0);
    };
    const LapFix* last = nullptr;
    std::size_t last_k = 0;
    double metres = 0;
    for (std::size_t k = from; k < to; ++k) {
        const LapFix& f = fixes[k];
        // Fixes exactly on a crossing are left out too: the curve's two ends are made separately,
        // and such a fix would repeat their instant.
        if (f.t <= lap.start_t || f.t >= end_t) continue;
        if (!last) {
            c.metres.push_back(0);
            c.elapsed.push_back(0);
            c.kmh.push_back(f.kmh);
            // The way from the line to the first fix is estimated from that fix's speed: at 36
            // km/h, 0.4 s after the line, it is 10 m/s * 0.4 s = 4 m. Later fixes add differences
            // of way_m, so its starting value doesn't matter.
            metres = f.kmh / kmh_per_mps * (f.t - lap.start_t);
            place(k, k > 0 ? std::optional<std::size_t>(k - 1) : std::nullopt, lap.start_t);
        } else {
            metres += f.way_m - last->way_m;
        }
        c.metres.push_back(metres);
        c.elapsed.push_back(f.t - lap.start_t);
        c.kmh.push_back(f.kmh);
        place(k, std::nullopt, 0);
        last = &f;
        last_k = k;
    }
    // A lap without a fix strictly between its crossings leaves the curve empty, and lap_curves
    // drops it. Otherwise the curve has at least three points, and its last elapsed time is
    // exactly the lap time.
    if (last) {
        c.metres.push_back(metres + last->kmh / kmh_per_mps * (end_t - last->t));
        c.elapsed.push_back(lap.time_s);
        c.kmh.push_back(last->kmh);
        place(last_k, last_k + 1 < fixes.size() ? std::optional<std::size_t>(last_k + 1) : std::nullopt, end_t);
    }
    return c;
}

// The curve's elapsed time at `metres`, interpolated; its ends beyond them.
double elapsed_at(const LapCurve& c, double metres) {
    // Needs distances that never fall. The search finds the first point strictly beyond `metres`,
    // so the divisor below is above zero even where the bike stood still and distances repeat; of
    // equal distances the last one counts. With metres 0, 100, 200 and elapsed 0, 4, 9, a query at
    // 150 gives j = 2, f = 0.5 and 4 + 0.5 * 5 = 6.5 s. The curve must not be empty.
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
    // For 3000 m and 301 points the step is 10 m. Each kept point lies more than a step past the
    // one before, so with both ends included no more than `points` remain. A step of 0 drops only
    // repeated distances. The loop also refuses points level with the end, so that the last one,
    // added below, still rises.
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
    // The same indices are picked from all of these, which keeps them parallel; `delta` must
    // therefore be filled to full length before thinning.
    for (std::vector<double>* v : {&c.metres, &c.elapsed, &c.kmh, &c.delta, &c.x, &c.y, &c.glat, &c.glon}) pick(*v);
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

// The text is escaped, while tag and class are written as they are. Also used for paragraphs, not
// just table cells.
void append_cell(std::string& out, const char* tag, std::string_view text, const char* cls = nullptr) {
    out += '<';
    out += tag;
    if (cls) {
        out += " class=\"";
        out += cls;
        out += '"';
    }
    out += '>';
    append_html_escaped(out, text);
    out += "</";
    out += tag;
    out += '>';
}

// The lowest speed of a lap's usable fixes, as its top speed is taken.
double lowest_kmh(const Lap& lap, const std::vector<LapFix>& fixes, const std::vector<bool>& usable) {
    // Stays empty until a usable fix is seen, so a real speed of 0 is told apart from no speed
    // yet; a lap without usable fixes gives 0.
    std::optional<double> low;
    for (std::size_t k = lap.first_fix; k < lap.end_fix && k < fixes.size(); ++k)
        if (usable[k] && (!low || fixes[k].kmh < *low)) low = fixes[k].kmh;
    return low.value_or(0.0);
}

std::string kmh_text(double kmh) { return fixed(kmh, 2); }

// One Turn's table: the log's cells of its laps (the gap to its own best),
// each sector's best time marked, the best lap's row, each timed lap's top
// and lowest speed.
void append_turn_table(std::string& out, const LapTable& table, const LapCells& cells, const Turn& turn,
                       const std::vector<LapFix>& fixes, const std::vector<bool>& usable) {
    // Five columns are fixed, so the header must have at least five cells or this unsigned
    // difference wraps. With eight cells there are three sectors, in columns 4 to 6, and the note
    // is column 7.
    const std::size_t sectors = cells.header.size() - 5;  // Runde, Art, Zeit, Abstand, ..., Hinweis
    std::vector<std::optional<double>> best_sector(sectors);
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
        const Lap& lap = table.laps[k];
        // Pit laps and other kinds neither set a sector's best time nor get marked for one below.
        if (lap.kind != LapKind::lap) continue;
        for (std::size_t s = 0; s < sectors && s < lap.sectors.size(); ++s)
            if (lap.sectors[s] && (!best_sector[s] || *lap.sectors[s] < *best_sector[s])) best_sector[s] = lap.sectors[s];
    }
    out += "<div class=\"table-scroll\"><table class=\"laps\">\n<thead><tr>";
    // The last heading is held back so that the two speed columns come before the note; the rows
    // below do the same.
    for (std::size_t h = 0; h + 1 < cells.header.size(); ++h) append_cell(out, "th", cells.header[h]);
    append_cell(out, "th", "Höchst (km/h)");
    append_cell(out, "th", "Tiefst (km/h)");
    append_cell(out, "th", cells.header.back());
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
        const Lap& lap = table.laps[k];
        // The cells were made for this Turn alone, so its rows count from the Turn's first lap,
        // not from the table's.
        const std::vector<std::string>& row = cells.rows[k - turn.first_lap];
        out += turn.best && *turn.best == k ? "<tr class=\"best\">" : "<tr>";
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            const bool sector = i >= 4 && i - 4 < sectors;
            // Comparing doubles for equality works because the best is a copy of one of these
            // values. Laps that tie for it are all marked.
            const bool fastest = sector && lap.kind == LapKind::lap && i - 4 < lap.sectors.size() && lap.sectors[i - 4] &&
                                 best_sector[i - 4] && *lap.sectors[i - 4] == *best_sector[i - 4];
            append_cell(out, "td", row[i], fastest ? "sector-best" : nullptr);
        }
        append_cell(out, "td", timed(lap) ? kmh_text(lap.top_kmh) : "");
        append_cell(out, "td", timed(lap) ? kmh_text(lowest_kmh(lap, fixes, usable)) : "");
        append_cell(out, "td", row.back());
        out += "</tr>\n";
    }
    out += "</tbody>\n</table></div>\n";
}

// The line of `g` across the track on the page's map, metres from `origin`.
std::string gate_json(const char* kind, const Gate& g, const Position& origin) {
    const auto [x, y] = local_metres(origin, Position{g.north, g.east});
    // The bearing is turned by a right angle to run across the direction of travel. Bearings count
    // from north, hence sine for x and cosine for y: bearing 0 gives dx = the half width and dy =
    // 0, a line along x.
    const double across = (g.bearing + 90) * pi / 180;
    const double dx = std::sin(across) * gate_half_width_m, dy = std::cos(across) * gate_half_width_m;
    std::string out = "{\"kind\":\"";
    out += kind;
    out += "\",\"x1\":";
    append_fixed(out, x - dx, 1);
    out += ",\"y1\":";
    append_fixed(out, y - dy, 1);
    out += ",\"x2\":";
    append_fixed(out, x + dx, 1);
    out += ",\"y2\":";
    append_fixed(out, y + dy, 1);
    out += '}';
    return out;
}

}  // namespace

std::vector<LapCurve> lap_curves(const LapTable& table, const std::vector<LapFix>& fixes, std::size_t points,
                                 const LapMotion& motion, const Position& origin) {
    std::vector<LapCurve> out;
    const std::vector<Turn> turns = shown_turns(table);
    for (std::size_t t = 0; t < turns.size(); ++t) {
        const std::size_t first = out.size();
        // An index and not a pointer, since `out` may move its curves as it grows. It stays empty
        // when the Turn has no best lap or that lap gave no curve.
        std::optional<std::size_t> best;
        for (std::size_t k = turns[t].first_lap; k < turns[t].end_lap; ++k) {
            if (!timed(table.laps[k])) continue;
            LapCurve c = whole_lap(table.laps[k], fixes, motion, origin);
            if (c.metres.empty()) continue;
            c.lap = k;
            c.turn = t;
            if (turns[t].best && *turns[t].best == k) {
                c.best = true;
                best = out.size();
            }
            out.push_back(std::move(c));
        }
        // A second pass, because the best lap may come after laps that are compared with it.
        // Without a best the deltas stay zero but still have full length.
        for (std::size_t i = first; i < out.size(); ++i) {
            LapCurve& c = out[i];
            c.delta.resize(c.metres.size(), 0.0);
            if (!best) continue;
            // Positive means slower than the best at the same distance: 21.0 s here against 20.5 s
            // there gives 0.5. Past the best lap's end its full time is used.
            for (std::size_t p = 0; p < c.metres.size(); ++p) c.delta[p] = c.elapsed[p] - elapsed_at(out[*best], c.metres[p]);
        }
    }
    // Thinned only after all deltas are made, so that they are interpolated from the best lap's
    // full resolution.
    for (LapCurve& c : out) thin(c, points);
    return out;
}

ReportSection laps_section(const LapTable& table, const std::vector<LapFix>& fixes, const LapMotion& motion,
                           const LapPlace& place) {
    ReportSection s;
    s.css = report_assets::laps_css;
    s.html = "<section id=\"laps\">\n<h2>Runden</h2>\n";
    // Without timed laps the section ends after the note and the line texts, with no script or
    // data set.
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
    s.first = true;
    for (const std::string& t : lap_line_texts(table)) {
        append_cell(s.html, "p", t);
        s.html += '\n';
    }
    const std::vector<Turn> turns = shown_turns(table);
    if (turns.size() > 1) {
        // The day's best above the Turns, and which Turn the page shows, each
        // named as the log's row above its table.
        for (const std::string& text : day_best_texts(table)) {
            append_cell(s.html, "p", text, "day-best");
            s.html += '\n';
        }
        // The option values are the Turn indices used in the ids "turn-0", "turn-1" below and in
        // each curve's "turn". The first is selected here and is the one not hidden there.
        s.html += "<p><label for=\"turn\">Turn</label> <select id=\"turn\">";
        for (std::size_t t = 0; t < turns.size(); ++t) {
            s.html += "<option value=\"" + std::to_string(t) + "\"" + (t == 0 ? " selected" : "") + ">";
            append_html_escaped(s.html, turn_heading(table, turns[t], t + 1));
            s.html += "</option>";
        }
        s.html += "</select></p>\n";
    }
    // Made once for the whole log, as the flags are indexed by fix and serve each Turn's table.
    const std::vector<bool> usable = usable_fixes(fixes);
    for (std::size_t t = 0; t < turns.size(); ++t) {
        s.html += "<div class=\"turn\" id=\"turn-" + std::to_string(t) + "\"" + (t == 0 ? "" : " hidden") + ">\n";
        append_turn_table(s.html, table, lap_cells(table, turns[t]), turns[t], fixes, usable);
        for (const std::string& text : lap_best_texts(table, turns[t])) {
            append_cell(s.html, "p", text);
            s.html += '\n';
        }
        s.html += "</div>\n";
    }
    s.html += report_assets::laps_html;

    s.script = report_assets::laps_js;
    s.data_key = "laps";
    s.data_json = "[";
    const std::vector<LapCurve> curves = lap_curves(table, fixes, lap_curve_points, motion, place.origin);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const LapCurve& c = curves[k];
        const Lap& lap = table.laps[c.lap];
        if (k > 0) s.data_json += ',';
        // "n" is the lap's own number, while "k" is its index in table.laps, the numbering that
        // lapTurns and lapDayBest also use. Laps without a curve are absent, so a position in this
        // array is not a lap index.
        s.data_json += "{\"n\":" + std::to_string(c.number) + ",\"best\":" + (c.best ? "true" : "false") +
                       ",\"pit\":" + (c.pit ? "true" : "false") + ",\"k\":" + std::to_string(c.lap) +
                       ",\"turn\":" + std::to_string(c.turn) + ",\"time\":";
        append_fixed(s.data_json, lap.time_s, 3);
        s.data_json += ",\"text\":";
        append_json_string(s.data_json, lap_time_text(lap.time_s));
        s.data_json += ",\"at\":";
        // Seconds from place.first_t to the lap's start, not the absolute time.
        append_fixed(s.data_json, lap.start_t - place.first_t, 1);
        s.data_json += ',';
        append_numbers(s.data_json, "m", c.metres, 1);
        s.data_json += ',';
        append_numbers(s.data_json, "v", c.kmh, 2);
        s.data_json += ',';
        append_numbers(s.data_json, "d", c.delta, 3);
        s.data_json += ',';
        append_numbers(s.data_json, "t", c.elapsed, 3);
        s.data_json += ',';
        append_numbers(s.data_json, "x", c.x, 1);
        s.data_json += ',';
        append_numbers(s.data_json, "y", c.y, 1);
        s.data_json += ',';
        append_numbers(s.data_json, "gl", c.glat, 2);
        s.data_json += ',';
        append_numbers(s.data_json, "gn", c.glon, 2);
        s.data_json += '}';
    }
    s.data_json += ']';

    std::string turns_json = "[";
    for (std::size_t t = 0; t < turns.size(); ++t) {
        if (t > 0) turns_json += ',';
        // "end" is one past the Turn's last lap, as in the loops above; "best" is null where the
        // Turn has none.
        turns_json += "{\"first\":" + std::to_string(turns[t].first_lap) + ",\"end\":" + std::to_string(turns[t].end_lap) +
                      ",\"best\":" + (turns[t].best ? std::to_string(*turns[t].best) : "null") + '}';
    }
    turns_json += ']';
    s.more_data.emplace_back("lapTurns", std::move(turns_json));
    s.more_data.emplace_back("lapDayBest", table.best ? std::to_string(*table.best) : "null");
    // The finish line goes first and is always there, so each sector line can bring its own
    // leading comma.
    std::string lines = "[" + gate_json("finish", table.circuit.finish, place.origin);
    for (const Gate& g : table.circuit.sectors) lines += "," + gate_json("sector", g, place.origin);
    lines += ']';
    s.more_data.emplace_back("lapLines", std::move(lines));
    return s;
}

}  // namespace plenvix
