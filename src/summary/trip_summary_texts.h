#pragma once
// The trip summary as text: the texts of its values, and the labelled rows
// that the log and the placemark's table show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/setting_names.h"
#include "summary/trip_summary.h"

namespace plenvix {

// What a log without fixes shows instead of its values: one without any
// RMC sentence has no fix to give, whatever its GGA sentences say.
inline constexpr std::string_view no_fixes_text = "keine GPS-Fixes im Log";
inline constexpr std::string_view no_rmc_text = "keine RMC-Sätze im Log";
std::string_view no_fixes_note(const TripSummary& s);

// What the figures can't say by themselves: time that runs back or jumps.
// One text each.
std::vector<std::string> summary_notes(const TripSummary& s);

// How a peak is shown: its decimals, its unit, and the value of a fix at
// rest (no speed, no lean, 1 G), for which no time is named.
struct PeakForm {
    int decimals;
    std::string_view unit;
    double rest;
};
inline constexpr PeakForm speed_form{2, "km/h", 0.0}, lean_form{1, "Grad", 0.0}, g_form{2, "G", 1.0};
// The time a peak was reached; none when unknown or when the peak, as
// shown, is only the value at rest, which no fix had to reach.
std::optional<LocalMoment> peak_moment(const Peak& p, const PeakForm& form);

// h:mm:ss, to the nearest second; hours are not limited to a day.
std::string duration_text(double seconds);
// "dd.mm.yyyy hh:mm:ss.s"; empty when unknown.
std::string moment_text(const std::optional<LocalMoment>& m);
std::string count_text(std::uint64_t n);

// The rows; none for a log without fixes (say no_fixes_text). Beside the
// notes, a detail track's lean beyond what tyres give gets one of its own,
// naming (in `names`' words) the setting that finds it from the course.
struct SummaryRow {
    std::string label;
    std::string value;
};
std::vector<SummaryRow> summary_rows(const TripSummary& s, const SettingNames& names);

}  // namespace plenvix
