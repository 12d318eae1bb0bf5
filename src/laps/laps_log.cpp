#include "laps/laps_log.h"

#include <algorithm>

#include "laps/lap_texts.h"
#include "text/text_width.h"

namespace plenvix {
namespace {

// The lap table in columns as wide as their widest cell; the note last, unpadded.
void append_table(std::vector<std::string>& lines, const LapTable& laps) {
    const LapCells cells = lap_cells(laps);
    std::vector<size_t> widths(cells.header.size(), 0);
    auto measure = [&](const std::vector<std::string>& row) {
        for (size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], text_width(row[k]));
    };
    measure(cells.header);
    for (const auto& row : cells.rows) measure(row);
    auto text_of = [&](const std::vector<std::string>& row) {
        std::string text = "     ";
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            const size_t pad = widths[k] - text_width(row[k]);
            text += ' ';
            // Numbers to the right, words to the left.
            if (k == 1) text.append(row[k]).append(pad, ' ');
            else text.append(pad, ' ').append(row[k]);
            text += ' ';
        }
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
    if (!track_file.empty()) lines.push_back("   Strecke: " + std::string(track_file));
    if (laps.timed() == 0) {
        lines.push_back("   Runden: " + no_laps_note(laps));
        for (const std::string& t : lap_line_texts(laps)) lines.push_back("   " + t);
        return lines;
    }
    lines.push_back("   Runden: " + std::to_string(laps.timed()));
    for (const std::string& t : lap_line_texts(laps)) lines.push_back("   " + t);
    append_table(lines, laps);
    for (const std::string& t : lap_best_texts(laps)) lines.push_back("   " + t);
    return lines;
}

}  // namespace plenvix
