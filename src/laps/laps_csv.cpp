/*
 * Turns a LapTable into the text cells of a CSV table, and sets up the table that takes them.
 * laps_csv_header fixes the column order; laps_csv_rows fills its cells by position, and
 * laps_table compares a first line with the same header, so a column added or moved has to change
 * in all of them together. Rows and table need the same sector count, or cells and headings no
 * longer line up.
 */
#include "laps/laps_csv.h"

#include <cmath>
#include <ctime>

#include "laps/lap_texts.h"
#include "platform/local_time.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

// "14.06.2026 12:02:13.859" in local time; empty when it doesn't convert.
std::string local_moment(double t) {
    // Rounded to milliseconds before the split, so that 13.9996 s becomes 14.000 and the fraction
    // never reaches 1000.
    const long long ms = std::llround(t * 1000);
    // Rounds down for negative times too, which keeps the fraction within 0 to 999: -1 ms gives
    // whole = -1 and a fraction of -1 + 1000 = 999.
    const long long whole = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    std::tm tm{};
    if (!to_local_time(whole, tm)) return "";
    std::string out;
    append_int_padded(out, tm.tm_mday, 2);
    out += '.';
    append_int_padded(out, tm.tm_mon + 1, 2);
    out += '.';
    append_int(out, tm.tm_year + 1900LL);
    out += ' ';
    append_int_padded(out, tm.tm_hour, 2);
    out += ':';
    append_int_padded(out, tm.tm_min, 2);
    out += ':';
    append_int_padded(out, tm.tm_sec, 2);
    out += '.';
    append_int_padded(out, ms - whole * 1000, 3);
    return out;
}

}  // namespace

std::vector<std::string> laps_csv_header(std::size_t sectors) {
    std::vector<std::string> out{"Log", "Turn", "Runde", "Art", "Start", "Rundenzeit (s)", "Abstand zur Besten (s)"};
    for (std::size_t s = 1; s <= sectors; ++s) out.push_back("Sektor " + std::to_string(s) + " (s)");
    // The literal is split because a hex escape takes in every hex digit after it, and the c that
    // follows would be one.
    out.insert(out.end(), {"H\xC3\xB6" "chstgeschwindigkeit (km/h)", "Max. Schr\xC3\xA4glage (Grad)", "Hinweis"});
    return out;
}

std::vector<std::vector<std::string>> laps_csv_rows(std::string_view log_name, const LapTable& laps,
                                                    std::size_t sectors) {
    std::vector<std::vector<std::string>> rows;
    if (laps.timed() == 0) {
        // Sized by the header, so that the note lands in the last column whatever the sector
        // count.
        std::vector<std::string> row(laps_csv_header(sectors).size());
        row.front() = std::string(log_name);
        row.back() = no_laps_text;
        rows.push_back(row);
        return rows;
    }
    const std::vector<Turn> turns = shown_turns(laps);
    for (std::size_t t = 0; t < turns.size(); ++t) {
        // The gap to the Turn's own best lap, as the log's table shows it.
        const Turn& turn = turns[t];
        // turn.best counts from the start of laps.laps, not from the Turn's first lap. The 0 is
        // never shown, as the gap cell stays empty without a best lap.
        const double best = turn.best ? laps.laps[*turn.best].time_s : 0;
        for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
            const Lap& lap = laps.laps[k];
            const bool timed = lap.kind == LapKind::lap || lap.kind == LapKind::pit;
            std::vector<std::string> row{std::string(log_name), std::to_string(t + 1),
                                         timed ? std::to_string(lap.number) : "", lap_kind_text(lap.kind),
                                         local_moment(lap.start_t), fixed(lap.time_s, 3),
                                         timed && turn.best ? fixed(lap.time_s - best, 3) : ""};
            // Exactly `sectors` cells: a missing time leaves a blank, so the columns after it keep
            // their place.
            for (std::size_t s = 0; s < sectors; ++s)
                row.push_back(s < lap.sectors.size() && lap.sectors[s] ? fixed(*lap.sectors[s], 3) : "");
            row.push_back(fixed(lap.top_kmh, 2));
            row.push_back(fixed(lap.top_lean, 1));
            row.push_back(lap_note(lap));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

CsvTable laps_table(const std::filesystem::path& csv, std::size_t sectors) {
    return CsvTable(csv, laps_csv_header(sectors), [sectors](const std::string& first_line) -> std::string {
        // A lap table of other lines: its columns but for the sectors'.
        std::vector<std::string> columns;
        for (std::size_t start = 0;;) {
            const std::size_t comma = first_line.find(',', start);
            // At the last column comma is npos, and substr stops at the end of the line.
            columns.push_back(first_line.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        const std::size_t others = laps_csv_header(0).size();
        // The earlier tables had no Turn: one column fewer.
        if (columns.size() + 1 > others) {
            std::vector<std::string> earlier = laps_csv_header(columns.size() + 1 - others);
            earlier.erase(earlier.begin() + 1);
            if (earlier == columns) return "it was written by an earlier version, without the column Turn";
        }
        // Also keeps the unsigned subtraction below from wrapping.
        if (columns.size() <= others) return "";
        const std::size_t has = columns.size() - others;
        // Only a line equal to the whole header for its own sector count gets the message: 13
        // columns less the 10 others make 3 sectors.
        if (has == sectors || laps_csv_header(has) != columns) return "";
        return "it has " + std::to_string(has) + " sector columns where this run writes " + std::to_string(sectors) +
               ", from other sector lines";
    });
}

}  // namespace plenvix
