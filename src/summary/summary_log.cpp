/*
 * Lays the summary's rows out as indented log lines with their values aligned, or gives a single
 * line with the reason when there are no rows.
 */
#include "summary/summary_log.h"

#include <algorithm>

#include "summary/trip_summary_texts.h"
#include "text/text_width.h"

namespace plenvix {

std::vector<std::string> summary_log_lines(const TripSummary& summary, const SettingNames& names) {
    const std::vector<SummaryRow> rows = summary_rows(summary, names);
    if (rows.empty()) return {"   Statistik: " + std::string(no_fixes_note(summary))};
    std::vector<std::string> lines{"   Statistik:"};
    size_t column = 0;
    for (const SummaryRow& r : rows) column = std::max(column, text_width(r.label) + 1);
    std::string text;
    for (const SummaryRow& r : rows) {
        text.assign("      ").append(r.label).append(":");
        // Labels 5 and 9 wide make `column` 10 and get 5 and 1 spaces, so both values start at the
        // same place.
        text.append(column + 1 - (text_width(r.label) + 1), ' ').append(r.value);
        lines.push_back(text);
    }
    return lines;
}

}  // namespace plenvix
