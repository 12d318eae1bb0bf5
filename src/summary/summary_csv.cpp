/*
 * Turns one trip summary into the fields of a CSV row, and supplies the matching headers. A single
 * table of columns pairs each header with the function that makes its value, and both the header
 * list and the row walk it in order, so the two can't drift apart. For a log without fixes the row
 * keeps its full length, but only the columns marked as holding in any case are filled.
 */
#include "summary/summary_csv.h"

#include <optional>

#include "summary/trip_summary_texts.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

// What a column's value is made from.
struct CsvRow {
    // A view and a reference, so a row must not outlive the log name and summary it was made from.
    std::string_view log_name;
    const TripSummary& s;
};

// One column: its header and its value. For a log without fixes only the
// columns that hold in any case have one; the others stay empty.
struct Column {
    std::string_view header;
    std::string (*value)(const CsvRow& r);
    // Set it only for a column whose function copes with a summary without fixes.
    bool in_any_case = false;
};

// A missing value gives an empty field, so that it can't be taken for a measured 0.
std::string number(const std::optional<double>& x, int decimals) {
    return x ? fixed(*x, decimals) : std::string();
}
std::string duration(const std::optional<double>& seconds) { return seconds ? duration_text(*seconds) : ""; }
// Climb and descent where altitudes are known.
std::string with_altitudes(const TripSummary& s, double metres) { return s.lowest ? fixed(metres, 0) : ""; }

// The log's notes in one field.
std::string note(const TripSummary& s) {
    // Without fixes the reason for that stands alone; otherwise the notes are joined, two notes
    // "a" and "b" giving "a; b", and no notes an empty field.
    if (s.fixes == 0) return std::string(no_fixes_note(s));
    std::string out;
    for (const std::string& n : summary_notes(s)) out.append(out.empty() ? "" : "; ").append(n);
    return out;
}

// Adding or moving an entry changes header and values together, but a table already written has
// its rows in the former order. Several functions dereference the peaks of speed, lean and G,
// which are set only once a fix has come.
const Column columns[] = {
    {"Log", [](const CsvRow& r) { return std::string(r.log_name); }, true},
    {"Fixes", [](const CsvRow& r) { return count_text(r.s.fixes); }, true},
    {"Strecke (km)", [](const CsvRow& r) { return fixed(r.s.distance_km, 3); }},
    {"Start", [](const CsvRow& r) { return moment_text(r.s.start); }},
    {"Ende", [](const CsvRow& r) { return moment_text(r.s.end); }},
    {"Gesamtzeit", [](const CsvRow& r) { return duration(r.s.elapsed_s); }},
    {"Fahrzeit", [](const CsvRow& r) { return duration(r.s.moving_s); }},
    {"Schnitt Fahrzeit (km/h)", [](const CsvRow& r) { return number(average_kmh(r.s.distance_km, r.s.moving_s), 2); }},
    {"Schnitt gesamt (km/h)", [](const CsvRow& r) { return number(average_kmh(r.s.distance_km, r.s.elapsed_s), 2); }},
    {"Höchstgeschwindigkeit (km/h)", [](const CsvRow& r) { return fixed(r.s.speed->value, 2); }},
    {"Zeit Höchstgeschwindigkeit", [](const CsvRow& r) { return moment_text(peak_moment(*r.s.speed, speed_form)); }},
    {"Tiefster Punkt (m)", [](const CsvRow& r) { return number(r.s.lowest, 1); }},
    {"Höchster Punkt (m)", [](const CsvRow& r) { return number(r.s.highest, 1); }},
    {"Anstieg (m)", [](const CsvRow& r) { return with_altitudes(r.s, r.s.climb); }},
    {"Abstieg (m)", [](const CsvRow& r) { return with_altitudes(r.s, r.s.descent); }},
    {"Max. Schräglage (Grad)", [](const CsvRow& r) { return fixed(r.s.lean->value, 1); }},
    {"Zeit Max. Schräglage", [](const CsvRow& r) { return moment_text(peak_moment(*r.s.lean, lean_form)); }},
    {"Max. G", [](const CsvRow& r) { return fixed(r.s.g->value, 2); }},
    {"Zeit Max. G", [](const CsvRow& r) { return moment_text(peak_moment(*r.s.g, g_form)); }},
    {"Pausen", [](const CsvRow& r) { return count_text(r.s.pauses); }},
    {"Pausen zusammen", [](const CsvRow& r) { return duration_text(static_cast<double>(r.s.pause_s)); }},
    {"Hinweis", [](const CsvRow& r) { return note(r.s); }, true},
};

}  // namespace

std::vector<std::string> summary_csv_header() {
    std::vector<std::string> out;
    for (const Column& c : columns) out.emplace_back(c.header);
    return out;
}

std::vector<std::string> summary_csv_values(std::string_view log_name, const TripSummary& s) {
    const CsvRow row{log_name, s};
    std::vector<std::string> out;
    // The condition is tested before the function is called, which keeps the peaks of an empty
    // summary from being dereferenced. Skipped columns still add an empty string, so later fields
    // stay under their headers.
    for (const Column& c : columns) out.push_back(s.fixes > 0 || c.in_any_case ? c.value(row) : std::string());
    return out;
}

CsvTable summary_table(const std::filesystem::path& csv) { return CsvTable(csv, summary_csv_header()); }

}  // namespace plenvix
