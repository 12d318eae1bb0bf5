/*
 * Lays out the laps as lines of text: the track file and the lap count first, then the line texts,
 * a table per Turn with its best laps, and the day's bests. The cells of every Turn are gathered
 * before a table is written, because the column widths are taken over all of them.
 */
#include "laps/laps_log.h"

#include <algorithm>

#include "laps/lap_texts.h"
#include "text/text_width.h"

namespace plenvix {
namespace {

// The columns' widths: their widest cell of every table, so that the Turns'
// tables line up.
std::vector<size_t> widths_of(const std::vector<LapCells>& tables) {
    // Grows to the longest row met, so rows may differ in length.
    std::vector<size_t> widths;
    auto measure = [&](const std::vector<std::string>& row) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], text_width(row[k]));
    };
    for (const LapCells& cells : tables) {
        measure(cells.header);
        for (const auto& row : cells.rows) measure(row);
    }
    return widths;
}

// The lap table in columns of `widths`; the note last, unpadded.
void append_table(std::vector<std::string>& lines, const LapCells& cells, const std::vector<size_t>& widths) {
    // Every row needs at least one cell, since the last is read as the note.
    auto text_of = [&](const std::vector<std::string>& row) {
        std::string text = "     ";
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            // Unsigned, so `widths` must come from widths_of over tables that include this one; a
            // narrower width would wrap to a huge pad. A width of 8 and a cell of 6 give 2 blanks.
            const size_t pad = widths[k] - text_width(row[k]);
            text += ' ';
            // Numbers to the right, words to the left.
            if (k == 1) text.append(row[k]).append(pad, ' ');
            else text.append(pad, ' ').append(row[k]);
            text += ' ';
        }
        // With an empty note the line would end in the padding of the column before, which the
        // loop below strips.
        if (!row.back().empty()) text.append(" ").append(row.back());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    lines.push_back(text_of(cells.header));
    for (const auto& row : cells.rows) lines.push_back(text_of(row));
}

}  // namespace

std::vector<std::string> laps_log_lines(const LapTable& laps, std::string_view track_file) {
    std::vector<std::string> lines;
    // Comes before the check for timed laps, so the track file is named even when there are none.
    if (!track_file.empty()) lines.push_back("   Strecke: " + std::string(track_file));
    if (laps.timed() == 0) {
        lines.push_back("   Runden: " + std::string(no_laps_text));
        return lines;
    }
    lines.push_back("   Runden: " + std::to_string(laps.timed()));
    for (const std::string& t : lap_line_texts(laps)) lines.push_back("   " + t);
    const std::vector<Turn> turns = shown_turns(laps);
    std::vector<LapCells> tables;
    // tables[k] belongs to turns[k]; the loop below relies on the shared index.
    for (const Turn& turn : turns) tables.push_back(lap_cells(laps, turn));
    const std::vector<size_t> widths = widths_of(tables);
    for (std::size_t k = 0; k < turns.size(); ++k) {
        if (turns.size() > 1) lines.push_back("   " + turn_heading(laps, turns[k], k + 1));
        append_table(lines, tables[k], widths);
        for (const std::string& t : lap_best_texts(laps, turns[k])) lines.push_back("   " + t);
    }
    for (const std::string& t : day_best_texts(laps)) lines.push_back("   " + t);
    return lines;
}

}  // namespace plenvix
