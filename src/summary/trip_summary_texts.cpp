/*
 * Turns the figures of a trip summary into German text, from single values up to labelled rows.
 * The small formatters give one value each, and summary_rows combines them with the units, the
 * word for unknown values and the notes from summary_notes. Nothing is kept between calls, so the
 * result depends on the arguments alone. A summary without fixes yields neither rows nor notes;
 * no_fixes_note gives the text for that case.
 */
#include "summary/trip_summary_texts.h"

#include "lean/lean.h"

#include <cmath>

#include "text/number_text.h"

namespace plenvix {
namespace {

// A C string rather than a string_view, because the conditional expressions in summary_rows need
// its implicit conversion to std::string.
const char* const unknown = "unbekannt";

std::string with_unit(double v, int decimals, std::string_view unit) {
    std::string out = fixed(v, decimals);
    out.append(" ").append(unit);
    return out;
}

// A peak's value and, when known, its local time; its date too when that
// isn't the start's.
std::string peak_text(const Peak& p, const PeakForm& form, const std::optional<LocalMoment>& start) {
    std::string out = with_unit(p.value, form.decimals, form.unit);
    if (const auto at = peak_moment(p, form)) {
        out += " um ";
        // The date is also written when the start is unknown, since the reader then has no other
        // day to assume. A peak on the start's day reads like "87.40 km/h um 11:58:30.0".
        if (!start || start->date != at->date) out.append(at->date).append(" ");
        out += at->time;
    }
    return out;
}

// The detail placemarks' radius gives a lean that no tyre gives: the lean
// from the course is capped at 1.5 g across, the radius's is not.
bool track_lean_implausible(const TripSummary& s) {
    // The limit is atan(1.5), about 56.3 degrees: a track lean of 60 counts as implausible, one of
    // 50 doesn't, and neither does an absent one.
    return s.track_lean && s.track_lean->value > implausible_lean_deg;
}

}  // namespace

std::string_view no_fixes_note(const TripSummary& s) { return s.rmc_seen ? no_fixes_text : no_rmc_text; }

std::optional<LocalMoment> peak_moment(const Peak& p, const PeakForm& form) {
    // Compares the texts, not the doubles, so that the time agrees with what is shown: a lean of
    // 0.04 prints as "0.0", the same as rest, and gets no time, while 0.06 prints as "0.1" and
    // keeps it.
    if (fixed(p.value, form.decimals) == fixed(form.rest, form.decimals)) return std::nullopt;
    return p.at;
}

std::vector<std::string> summary_notes(const TripSummary& s) {
    std::vector<std::string> notes;
    if (s.fixes == 0) return notes;
    if (s.time_breaks > 0) {
        notes.push_back("Zeit springt " + count_text(s.time_breaks) +
                        " Mal (zurück oder um mehr als einen Tag vor): Zeiten, Strecke, Anstieg, "
                        "Abstieg und Pausen der längsten Folge stimmiger Zeit, " +
                        count_text(s.stretch_fixes) + " von " + count_text(s.fixes) + " Fixes");
    }
    if (s.out_of_order > 0) {
        notes.push_back("Zeit läuft " + count_text(s.out_of_order) +
                        " Mal bis zu einer Minute zurück (Fixes außer der Reihe)");
    }
    return notes;
}

std::string duration_text(double seconds) {
    // Rounding comes before the split so that a carry reaches the minutes and hours: 59.6 gives 60
    // and "0:01:00", never a seconds part of 60. 3725.4 gives 3725 and "1:02:05".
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

// With at least one fix, speed, lean and g must be set, since they are dereferenced directly; the
// other optional figures may be absent.
std::vector<SummaryRow> summary_rows(const TripSummary& s, const SettingNames& names) {
    std::vector<SummaryRow> rows;
    if (s.fixes == 0) return rows;
    auto row = [&rows](std::string label, std::string value) { rows.push_back({std::move(label), std::move(value)}); };
    auto or_unknown = [](std::string text) { return text.empty() ? std::string(unknown) : text; };
    // A missing or non-positive time gives the unknown text instead of a division by zero. 30 km
    // in 1800 s is 30 / 0.5, shown as "60.00 km/h".
    auto average = [&](const std::optional<double>& seconds) {
        auto v = average_kmh(s.distance_km, seconds);
        return v ? with_unit(*v, 2, "km/h") : std::string(unknown);
    };

    row("Fixes", count_text(s.fixes));
    row("Strecke", with_unit(s.distance_km, 3, "km"));
    row("Start", or_unknown(moment_text(s.start)));
    row("Ende", or_unknown(moment_text(s.end)));
    row("Gesamtzeit", s.elapsed_s ? duration_text(*s.elapsed_s) : unknown);
    row("Fahrzeit", s.moving_s ? duration_text(*s.moving_s) : unknown);
    row("Schnitt Fahrzeit", average(s.moving_s));
    row("Schnitt gesamt", average(s.elapsed_s));
    row("Höchstgeschwindigkeit", peak_text(*s.speed, speed_form, s.start));
    row("Tiefster Punkt", s.lowest ? with_unit(*s.lowest, 1, "m") : unknown);
    row("Höchster Punkt", s.highest ? with_unit(*s.highest, 1, "m") : unknown);
    // A known lowest point stands for known altitudes here: climb and descent are plain numbers
    // starting at 0, which would otherwise read as a flat ride.
    row("Anstieg", s.lowest ? with_unit(s.climb, 0, "m") : unknown);
    row("Abstieg", s.lowest ? with_unit(s.descent, 0, "m") : unknown);
    row("Max. Schräglage", peak_text(*s.lean, lean_form, s.start));
    // Without a lean to one side the row is left out, not shown as unknown.
    if (s.lean_left) row("Max. Schräglage links", peak_text(*s.lean_left, lean_form, s.start));
    if (s.lean_right) row("Max. Schräglage rechts", peak_text(*s.lean_right, lean_form, s.start));
    row("Max. G", peak_text(*s.g, g_form, s.start));
    row("Schräglage aus", lean_method_text(true));
    // The detail track beside, whose placemarks and colours show the
    // radius's lean: its largest, and by which method, so that the two
    // figures never disagree without a word.
    const bool implausible = track_lean_implausible(s);
    if (s.track_lean) {
        row("Max. Schräglage Detailspur", peak_text(*s.track_lean, lean_form, s.start) + " aus " +
                                              lean_method_text(false) +
                                              (implausible ? " (unplausibel)" : " (genauer mit " + names.precise_lean + ")"));
    }
    row("Pausen", s.pauses == 0 ? std::string("keine")
                                : count_text(s.pauses) + ", zusammen " +
                                      duration_text(static_cast<double>(s.pause_s)));
    for (std::string& note : summary_notes(s)) row("Hinweis", std::move(note));
    if (implausible) {
        row("Hinweis", "Schräglage der Detailspur über " + fixed(implausible_lean_deg, 1) +
                           " Grad (mehr als 1.5 g quer) schafft kein Reifen: der Kurvenradius folgt dem "
                           "Rauschen der Positionen; genauer mit " + names.precise_lean);
    }
    return rows;
}

}  // namespace plenvix
