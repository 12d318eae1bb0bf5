#pragma once
// The texts of the laps that the log, the document's table and the CSV file
// share.
#include <string>
#include <vector>

#include "laps/laps.h"

namespace plenvix {

// "1:41.234": minutes, seconds and thousandths; from an hour on "1:06:04.551".
std::string lap_time_text(double seconds);
// "+1.886" behind the best; "0.000" for the best itself.
std::string behind_text(double seconds);
// "47.018546, 15.467841, 103 Grad": the form of the log and of a track file.
std::string gate_text(const Gate& g);
// "Ausfahrt", "Runde", "Box", "Einfahrt".
const char* lap_kind_text(LapKind kind);
// The lap's note, empty without one: a gap at a line that was interpolated over.
std::string lap_note(const Lap& lap);

// The tables the outputs show: one per Turn where the log holds several
// (each numbered from 1, its gaps to its own best lap), else the whole table
// as one, with the day's best.
std::vector<Turn> shown_turns(const LapTable& table);

// The laps of `turn` by rows of cells: a header, then one row per lap; the
// thousandths of times in the form given (the log and the document show
// lap_time_text, the CSV seconds).
struct LapCells {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
LapCells lap_cells(const LapTable& table, const Turn& turn);

// What the lines above the table say: the start/finish line and the sector
// lines with how they were found.
std::vector<std::string> lap_line_texts(const LapTable& table);
// The row above a Turn's table, `number` from 1: "Turn 2: 25 Runden, beste
// 0:45.592" (without a Runde, no best).
std::string turn_heading(const LapTable& table, const Turn& turn, std::size_t number);
// "Beste Runde: 6  1:37.448" and "Theoretische Bestzeit: 1:36.900" of the
// Turn, where known.
std::vector<std::string> lap_best_texts(const LapTable& table, const Turn& turn);
// With several Turns, the day's: "Beste Runde des Tages: Turn 3, Runde 12
// 0:45.566" and "Theoretische Bestzeit des Tages: 0:45.100"; none with one.
std::vector<std::string> day_best_texts(const LapTable& table);

// The log's and the table's words when nothing was found.
inline constexpr const char* no_laps_text = "keine Runden erkannt";

}  // namespace plenvix
