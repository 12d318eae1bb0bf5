/*
 * Turns a timed LapTable into the German texts for its laps, its lines, its best times and the
 * reasons why laps are missing. The functions read the table and change nothing in it. A Turn
 * holds indexes into table.laps, so a function given both needs a Turn of that same table, such as
 * shown_turns returns. The notes on lines and on missing laps both take their reasons from
 * line_miss_text, and optional notes are gathered as parts and joined with semicolons.
 */
#include "laps/lap_texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "text/number_text.h"

namespace plenvix {

std::string lap_time_text(double seconds) {
    // Rounding comes once, before the split, so that it carries: 59.9996 s becomes 60000 ms and
    // reads "1:00.000", not "0:60.000".
    const long long ms = std::llround(seconds * 1000);
    std::string out;
    // A break in the paddock can be a lap of its own: "1:06:04.551", not 66 minutes.
    if (ms >= 3600000) {
        append_int(out, ms / 3600000);
        out += ':';
        // The remainder by 60 takes out the full hours: 3964551 ms are 66 minutes, shown as 06
        // after the hour.
        append_int_padded(out, ms / 60000 % 60, 2);
    } else {
        append_int(out, ms / 60000);
    }
    out += ':';
    append_int_padded(out, ms / 1000 % 60, 2);
    out += '.';
    append_int_padded(out, ms % 1000, 3);
    return out;
}

std::string behind_text(double seconds) {
    const std::string t = fixed(seconds, 3);
    // The rounded text is compared, not the number, so a lap 0.0004 s behind also reads "0.000"
    // without a plus.
    return t == "0.000" ? t : "+" + t;
}

std::string gate_text(const Gate& g) {
    // Six decimals and whole degrees are what printed() rounds a found line to, so such a line
    // copied from the log loses nothing.
    return fixed(g.north, 6) + ", " + fixed(g.east, 6) + ", " + fixed(g.bearing, 0) + " Grad";
}

const char* lap_kind_text(LapKind kind) {
    switch (kind) {
    case LapKind::out: return "Ausfahrt";
    case LapKind::lap: return "Runde";
    case LapKind::pit: return "Box";
    case LapKind::in: return "Einfahrt";
    }
    return "";
}

static std::string gap_note(const Lap& lap) {
    // crossings() stores 0 for a step of ordinary length, so 0 means there is nothing to note.
    if (lap.gap_s <= 0) return "";
    // The literal is split because a hex escape would take the following "c" as another digit.
    return "L\xC3\xBC" "cke von " + fixed(lap.gap_s, 1) + " s an einer Linie interpoliert";
}

std::vector<Turn> shown_turns(const LapTable& table) {
    // With one Turn or none, a single Turn stands for the whole table, so the result is never
    // empty, even for a table without laps.
    if (table.turns.size() > 1) return table.turns;
    Turn whole;
    whole.end_lap = table.laps.size();
    whole.best = table.best;
    whole.theoretical_best = table.theoretical_best;
    return {whole};
}

LapCells lap_cells(const LapTable& table, const Turn& turn) {
    LapCells c;
    c.header = {"Runde", "Art", "Zeit", "Abstand"};
    // Lines divide the lap, so there is one sector more than lines: two lines give three columns.
    const std::size_t sectors = table.circuit.sectors.size() + 1;
    for (std::size_t s = 1; s <= sectors; ++s) c.header.push_back("Sektor " + std::to_string(s));
    c.header.push_back("Hinweis");
    // The 0 is not shown: without a best lap the gap cell below stays empty.
    const double best = turn.best ? table.laps[*turn.best].time_s : 0;
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
        const Lap& lap = table.laps[k];
        // Out-laps and in-laps show their time but neither a number nor a gap to the best.
        const bool timed = lap.kind == LapKind::lap || lap.kind == LapKind::pit;
        std::vector<std::string> row{timed ? std::to_string(lap.number) : "", lap_kind_text(lap.kind),
                                     lap_time_text(lap.time_s), timed && turn.best ? behind_text(lap.time_s - best) : ""};
        for (std::size_t s = 0; s < sectors; ++s)
            row.push_back(s < lap.sectors.size() && lap.sectors[s] ? lap_time_text(*lap.sectors[s]) : "");
        row.push_back(lap_note(lap));
        c.rows.push_back(std::move(row));
    }
    return c;
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// " (...)" after a line in the log: how it was found and what the timer
// noticed of it; no brackets inside, so that the line copied still reads.
std::string line_note(const LapTable& table, std::optional<std::size_t> sector) {
    std::vector<std::string> parts;
    if (!sector && table.automatic_line) parts.push_back("gefunden: die schnellste Stelle der Fahrt");
    if (sector && table.automatic_sectors) parts.push_back("Drittel der ersten Runde");
    // Stays null for a sector beyond the end of sector_notes; then just the text on how the line
    // was found can appear.
    const LineNotes* n = nullptr;
    if (!sector) n = &table.finish_notes;
    else if (*sector < table.sector_notes.size()) n = &table.sector_notes[*sector];
    // A miss of the start/finish line is not told here; no_laps_note gives it.
    if (n && sector) {
        if (n->given_as > 0) parts.push_back("angegeben als " + std::to_string(n->given_as) + ".");
        if (n->miss.why == LineMiss::Why::outside_laps) {
            // This text already says that the line was crossed, so it must not get the "nie
            // gekreuzt" of the next case.
            parts.push_back(line_miss_text(n->miss));
        } else if (n->miss.why != LineMiss::Why::none) {
            parts.push_back("nie gekreuzt, " + line_miss_text(n->miss));
        } else if (std::find(table.theoretical_without.begin(), table.theoretical_without.end(), *sector) !=
                   table.theoretical_without.end()) {
            // Reached only when the line has no miss, as a miss already gives its own reason.
            parts.push_back("die theoretische Bestzeit ohne sie");
        }
    }
    if (n && n->beyond_reach > 0) {
        // The sign, which tells the side, is dropped: -31.2 reads "31 m".
        parts.push_back("Ideallinie " + fixed(std::fabs(n->racing_beside_m), 0) + " m neben dem Punkt: " +
                        std::to_string(n->beyond_reach) + (n->beyond_reach == 1 ? " Durchfahrt" : " Durchfahrten") +
                        " jenseits von " + fixed(gate_half_width_m, 0) + " m mitgez\xC3\xA4hlt");
    }
    return parts.empty() ? "" : " (" + joined(parts) + ")";
}

std::string distance_text(double m) {
    if (m < 1000) return fixed(m, 0) + " m";
    // One decimal below 10 km and none from there on: 2340 m reads "2.3 km", 23400 m reads "23
    // km".
    return fixed(m / 1000, m < 10000 ? 1 : 0) + " km";
}

}  // namespace

// Which fields of `m` count depends on `why`: metres for distant and beside, bearing for grazing
// and reversed, count for no_circuit. An empty result means no reason is known, and no_laps_note
// relies on that.
std::string line_miss_text(const LineMiss& m) {
    using Why = LineMiss::Why;
    switch (m.why) {
    case Why::none: return "";
    case Why::no_fixes: return "keine Fixe mit Datum und Zeit";
    case Why::not_moving: return "keine Fahrt: weniger als zwei Fixe ab " + fixed(crossing_min_kmh, 0) + " km/h";
    case Why::distant:
        // Within the line's reach "neben der Fahrt" would mislead, so a near pass without a
        // crossing gets its own words.
        if (m.metres > gate_half_width_m) return "die Linie liegt " + distance_text(m.metres) + " neben der Fahrt";
        return "die Fahrt kommt dem Punkt der Linie auf " + distance_text(m.metres) + " nahe, kreuzt sie aber nicht";
    case Why::beside:
        return "die Ideallinie passiert " + distance_text(m.metres) + " neben dem Punkt der Linie, sie reicht " +
               fixed(gate_half_width_m, 0) + " m zu jeder Seite";
    case Why::grazing:
        return "die Fahrt verl\xC3\xA4uft entlang der Linie, nicht quer: Fahrtrichtung dort " + fixed(m.bearing, 0) +
               " Grad";
    case Why::reversed:
        return "die Fahrt kreuzt die Linie nur in Gegenrichtung: Peilung umgedreht? " + fixed(m.bearing, 0) + " Grad";
    case Why::once: return "die Linie nur einmal gekreuzt";
    case Why::gaps:
        return "jede Runde mit einer L\xC3\xBC" "cke \xC3\xBC" "ber " + fixed(longest_bridged_gap_s, 0) + " s";
    case Why::pit_lane: return "die Linie nur in der Boxengasse gekreuzt";
    case Why::outside_laps: return "nur au\xC3\x9F" "erhalb der Runden gekreuzt";
    case Why::no_circuit:
        if (m.count == 0) return "keine Rundstrecke: die Fahrt kommt an ihrer schnellsten Stelle nicht wieder vorbei";
        return "keine Rundstrecke: nur " + std::to_string(m.count) + (m.count == 1 ? " Runde" : " Runden") +
               " durch die schnellste Stelle der Fahrt";
    }
    return "";
}

std::string no_laps_note(const LapTable& table) {
    const std::string why = line_miss_text(table.finish_notes.miss);
    return std::string(no_laps_text) + (why.empty() ? "" : " (" + why + ")");
}

std::string lap_note(const Lap& lap) {
    std::vector<std::string> parts;
    if (std::string gap = gap_note(lap); !gap.empty()) parts.push_back(gap);
    if (lap.long_lap) parts.push_back("l\xC3\xA4nger als anderthalb mittlere Runden: Linie verfehlt?");
    if (!lap.missed_lines.empty()) {
        std::string lines;
        for (std::size_t s : lap.missed_lines) lines += (lines.empty() ? "" : ", ") + std::to_string(s + 1);
        parts.push_back((lap.missed_lines.size() == 1 ? "Sektorlinie " : "Sektorlinien ") + lines + " nicht gekreuzt");
    }
    return joined(parts);
}

std::vector<std::string> lap_line_texts(const LapTable& table) {
    std::vector<std::string> out;
    // Without known lines the circuit's gates are not printed at all.
    if (!table.lines_known) return out;
    out.push_back("Start/Ziel: " + gate_text(table.circuit.finish) + line_note(table, std::nullopt));
    for (std::size_t s = 0; s < table.circuit.sectors.size(); ++s)
        out.push_back("Sektor: " + gate_text(table.circuit.sectors[s]) + line_note(table, s));
    return out;
}

std::string turn_heading(const LapTable& table, const Turn& turn, std::size_t number) {
    int timed = 0;
    // Counts the same kinds as LapTable::timed, but within this Turn.
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k)
        timed += table.laps[k].kind == LapKind::lap || table.laps[k].kind == LapKind::pit;
    std::string out = "Turn " + std::to_string(number) + ": " + std::to_string(timed) + (timed == 1 ? " Runde" : " Runden");
    // Pit laps are counted above but cannot be the best, so a Turn of pit laps alone has a count
    // and no best time.
    if (turn.best) out += ", beste " + lap_time_text(table.laps[*turn.best].time_s);
    return out;
}

std::vector<std::string> lap_best_texts(const LapTable& table, const Turn& turn) {
    std::vector<std::string> out;
    if (turn.best) {
        const Lap& b = table.laps[*turn.best];
        out.push_back("Beste Runde: " + std::to_string(b.number) + "  " + lap_time_text(b.time_s));
    }
    // Tested apart from the best lap, since find_best can set that one and leave this unset.
    if (turn.theoretical_best) out.push_back("Theoretische Bestzeit: " + lap_time_text(*turn.theoretical_best));
    return out;
}

std::vector<std::string> day_best_texts(const LapTable& table) {
    std::vector<std::string> out;
    // With a single Turn the day's best would repeat the Turn's own.
    if (table.turns.size() < 2) return out;
    if (table.best) {
        // Steps on while the best lap lies at or past the next Turn's first lap, which needs the
        // Turns in riding order. With Turns starting at laps 0, 8 and 20, lap 12 passes 8 but not
        // 20 and gives Turn 2.
        std::size_t number = 1;
        while (number < table.turns.size() && *table.best >= table.turns[number].first_lap) ++number;
        const Lap& b = table.laps[*table.best];
        // Lap numbers start again at 1 in each Turn, so the number means nothing without the Turn.
        out.push_back("Beste Runde des Tages: Turn " + std::to_string(number) + ", Runde " + std::to_string(b.number) +
                      "  " + lap_time_text(b.time_s));
    }
    // The day's sum takes each sector's best over all laps, so its sectors may come from different
    // Turns.
    if (table.theoretical_best)
        out.push_back("Theoretische Bestzeit des Tages: " + lap_time_text(*table.theoretical_best));
    return out;
}

}  // namespace plenvix
