#include "laps/lap_texts.h"

#include <cmath>

#include "text/number_text.h"

namespace plenvix {

std::string lap_time_text(double seconds) {
    const long long ms = std::llround(seconds * 1000);
    std::string out;
    // A break in the paddock can be a lap of its own: "1:06:04.551", not 66 minutes.
    if (ms >= 3600000) {
        append_int(out, ms / 3600000);
        out += ':';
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
    return t == "0.000" ? t : "+" + t;
}

std::string gate_text(const Gate& g) {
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

std::string lap_note(const Lap& lap) {
    if (lap.gap_s <= 0) return "";
    return "L\xC3\xBC" "cke von " + fixed(lap.gap_s, 1) + " s an einer Linie interpoliert";
}

std::vector<Turn> shown_turns(const LapTable& table) {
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
    const std::size_t sectors = table.circuit.sectors.size() + 1;
    for (std::size_t s = 1; s <= sectors; ++s) c.header.push_back("Sektor " + std::to_string(s));
    c.header.push_back("Hinweis");
    const double best = turn.best ? table.laps[*turn.best].time_s : 0;
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
        const Lap& lap = table.laps[k];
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

std::vector<std::string> lap_line_texts(const LapTable& table) {
    std::vector<std::string> out;
    out.push_back("Start/Ziel: " + gate_text(table.circuit.finish) +
                  (table.automatic_line ? " (gefunden: die schnellste Stelle der Fahrt)" : ""));
    for (const Gate& g : table.circuit.sectors)
        out.push_back("Sektor: " + gate_text(g) + (table.automatic_sectors ? " (Drittel der ersten Runde)" : ""));
    return out;
}

std::string turn_heading(const LapTable& table, const Turn& turn, std::size_t number) {
    int timed = 0;
    for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k)
        timed += table.laps[k].kind == LapKind::lap || table.laps[k].kind == LapKind::pit;
    std::string out = "Turn " + std::to_string(number) + ": " + std::to_string(timed) + (timed == 1 ? " Runde" : " Runden");
    if (turn.best) out += ", beste " + lap_time_text(table.laps[*turn.best].time_s);
    return out;
}

std::vector<std::string> lap_best_texts(const LapTable& table, const Turn& turn) {
    std::vector<std::string> out;
    if (turn.best) {
        const Lap& b = table.laps[*turn.best];
        out.push_back("Beste Runde: " + std::to_string(b.number) + "  " + lap_time_text(b.time_s));
    }
    if (turn.theoretical_best) out.push_back("Theoretische Bestzeit: " + lap_time_text(*turn.theoretical_best));
    return out;
}

std::vector<std::string> day_best_texts(const LapTable& table) {
    std::vector<std::string> out;
    if (table.turns.size() < 2) return out;
    if (table.best) {
        std::size_t number = 1;
        while (number < table.turns.size() && *table.best >= table.turns[number].first_lap) ++number;
        const Lap& b = table.laps[*table.best];
        out.push_back("Beste Runde des Tages: Turn " + std::to_string(number) + ", Runde " + std::to_string(b.number) +
                      "  " + lap_time_text(b.time_s));
    }
    if (table.theoretical_best)
        out.push_back("Theoretische Bestzeit des Tages: " + lap_time_text(*table.theoretical_best));
    return out;
}

}  // namespace plenvix
