/*
 * Writes a trip summary to the log as label and value rows with the values aligned, or a single
 * line when there are no rows.
 */
#include "app/core/summary_log.h"

#include <algorithm>
#include <string>
#include <vector>

#include "summary/trip_summary_texts.h"

namespace plenvix {
void log_summary(Log& log, const TripSummary& summary, const SettingNames& names) {
    const std::vector<SummaryRow> rows = summary_rows(summary, names);
    if (rows.empty()) {
        log.line({"   Statistik:", no_fixes_note(summary)});
        return;
    }
    log.line({"   Statistik:"});
    size_t column = 0;
    for (const SummaryRow& r : rows) column = std::max(column, log_width(r.label) + 1);
    std::string text;
    for (const SummaryRow& r : rows) {
        text.assign("      ").append(r.label).append(":");
        // The blanks come to column less the label's width: with a longest label of 10, column is
        // 11, so that label gets 1 blank and one of 4 gets 7.
        text.append(column + 1 - (log_width(r.label) + 1), ' ').append(r.value);
        log.line({text});
    }
}

}  // namespace plenvix
