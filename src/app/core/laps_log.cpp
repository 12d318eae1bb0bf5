/*
 * Writes the laps of one log: the track file when given, the count, the lap lines, an aligned
 * table and the best laps. Column widths come first, from the header and each row; a second pass
 * pads the cells with them. Without a timed lap, one line says so and no table follows.
 */
#include "app/core/laps_log.h"

#include <algorithm>
#include <string>
#include <vector>

#include "laps/lap_texts.h"

namespace plenvix {
void log_laps(Log& log, const LapTable& laps, std::string_view track_file) {
    if (!track_file.empty()) log.line({"   Strecke:", std::string(track_file)});
    if (laps.timed() == 0) {
        log.line({"   Runden:", no_laps_text});
        return;
    }
    log.line({"   Runden: " + std::to_string(laps.timed())});
    for (const std::string& t : lap_line_texts(laps)) log.line({"   " + t});
    // The table in columns as wide as their widest cell; the note last, unpadded.
    const LapCells cells = lap_cells(laps);
    std::vector<size_t> widths(cells.header.size(), 0);
    auto measure = [&](const std::vector<std::string>& row) {
        // A row may hold no more cells than the header, whose size fixed `widths`.
        for (size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], log_width(row[k]));
    };
    measure(cells.header);
    for (const auto& row : cells.rows) measure(row);
    auto text_of = [&](const std::vector<std::string>& row) {
        std::string text = "     ";
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            // Can't wrap below zero, since each printed row was measured before.
            const size_t pad = widths[k] - log_width(row[k]);
            text += ' ';
            // Numbers to the right, words to the left.
            if (k == 1) text.append(row[k]).append(pad, ' ');
            else text.append(pad, ' ').append(row[k]);
            text += ' ';
        }
        // With the blank the loop left, two blanks stand before the note, as between columns.
        if (!row.back().empty()) text.append(" ").append(row.back());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    log.line({text_of(cells.header)});
    for (const auto& row : cells.rows) log.line({text_of(row)});
    for (const std::string& t : lap_best_texts(laps)) log.line({"   " + t});
}

}  // namespace plenvix
