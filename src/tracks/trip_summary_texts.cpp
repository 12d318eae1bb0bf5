/*
 * Turns a trip summary into display text. summary_rows goes through the summary in a fixed order
 * and hands each value to one of the small formatters above it, which build on the number
 * functions of number_text. A missing value reads "unbekannt", a missing average "-", and a peak
 * without a time shows its value alone. Nothing is kept between calls.
 */
#include "tracks/trip_summary_texts.h"

#include <cmath>

#include "text/number_text.h"

namespace plenvix {
namespace {

const char* const unknown = "unbekannt";

std::string with_unit(double v, int decimals, std::string_view unit) {
    std::string out = fixed(v, decimals);
    out.append(" ").append(unit);
    return out;
}

// A peak's value and, when known, its local time; its date too when that
// isn't the start's.
std::string peak_text(const Peak& p, int decimals, std::string_view unit, const std::optional<LocalMoment>& start) {
    std::string out = with_unit(p.value, decimals, unit);
    if (p.at) {
        out += " um ";
        // Without a known start the date is written too, as the reader couldn't tell the day
        // otherwise.
        if (!start || start->date != p.at->date) out.append(p.at->date).append(" ");
        out += p.at->time;
    }
    return out;
}

}  // namespace

std::string duration_text(double seconds) {
    // Rounding once, before the split, lets a carry reach the minutes and hours: 3599.6 becomes
    // 3600 and reads 1:00:00, not 0:59:60.
    const long long s = std::llround(seconds);
    std::string out;
    append_int(out, s / 3600);
    out += ':';
    append_int_padded(out, s / 60 % 60, 2);
    out += ':';
    append_int_padded(out, s % 60, 2);
    return out;
}

std::string moment_text(const std::optional<LocalMoment>& m) {
    return m ? m->date + " " + m->time : std::string();
}

std::string count_text(std::uint64_t n) {
    std::string out;
    append_int(out, static_cast<long long>(n));
    return out;
}

std::vector<SummaryRow> summary_rows(const TripSummary& s) {
    std::vector<SummaryRow> rows;
    // The rows below read speed, lean and g without testing them, so a summary that counts fixes
    // must carry all three.
    if (s.fixes == 0) return rows;
    auto row = [&rows](std::string label, std::string value) { rows.push_back({std::move(label), std::move(value)}); };
    auto or_unknown = [](std::string text) { return text.empty() ? std::string(unknown) : text; };
    auto average = [&](const std::optional<double>& seconds) {
        auto v = average_kmh(s.distance_km, seconds);
        return v ? with_unit(*v, 2, "km/h") : std::string("-");
    };

    row("Fixes", count_text(s.fixes));
    row("Strecke", with_unit(s.distance_km, 3, "km"));
    row("Start", or_unknown(moment_text(s.start)));
    row("Ende", or_unknown(moment_text(s.end)));
    row("Gesamtzeit", s.elapsed_s ? duration_text(*s.elapsed_s) : unknown);
    row("Fahrzeit", s.moving_s ? duration_text(*s.moving_s) : unknown);
    row("Schnitt Fahrzeit", average(s.moving_s));
    row("Schnitt gesamt", average(s.elapsed_s));
    row("Höchstgeschwindigkeit", peak_text(*s.speed, 2, "km/h", s.start));
    row("Tiefster Punkt", s.lowest ? with_unit(*s.lowest, 1, "m") : unknown);
    row("Höchster Punkt", s.highest ? with_unit(*s.highest, 1, "m") : unknown);
    // Climb and descent are plain numbers with no state for "unknown", so the lowest point tells
    // whether there were altitudes; without this test they would be shown as numbers.
    row("Anstieg", s.lowest ? with_unit(s.climb, 0, "m") : unknown);
    row("Abstieg", s.lowest ? with_unit(s.descent, 0, "m") : unknown);
    row("Max. Schräglage", peak_text(*s.lean, 1, "Grad", s.start));
    // The rows for each side appear only when that side has a peak, so a row's index isn't fixed:
    // find rows by label.
    if (s.lean_left) row("Max. Schräglage links", peak_text(*s.lean_left, 1, "Grad", s.start));
    if (s.lean_right) row("Max. Schräglage rechts", peak_text(*s.lean_right, 1, "Grad", s.start));
    row("Max. G", peak_text(*s.g, 2, "G", s.start));
    // Two pauses of 150 s in all read "2, zusammen 0:02:30".
    row("Pausen", s.pauses == 0 ? std::string("keine")
                                : count_text(s.pauses) + ", zusammen " +
                                      duration_text(static_cast<double>(s.pause_s)));
    return rows;
}

}  // namespace plenvix
