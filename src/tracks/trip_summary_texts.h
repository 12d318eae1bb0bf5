#pragma once
// The trip summary as text: the texts of its values, and the labelled rows
// that the log and the placemark's table show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracks/trip_summary.h"

namespace plenvix {

// What a log without fixes shows instead of its values.
inline constexpr std::string_view no_fixes_text = "keine GPS-Fixes im Log";

// h:mm:ss, to the nearest second; hours are not limited to a day.
std::string duration_text(double seconds);
// "dd.mm.yyyy hh:mm:ss.s"; empty when unknown.
std::string moment_text(const std::optional<LocalMoment>& m);
std::string count_text(std::uint64_t n);

// The rows; none for a log without fixes (say no_fixes_text).
struct SummaryRow {
    std::string label;
    std::string value;
};
std::vector<SummaryRow> summary_rows(const TripSummary& s);

}  // namespace plenvix
