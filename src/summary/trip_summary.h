#pragma once
// The trip summary ("Statistik"): what the ride was, as figures that the
// log, the placemark, the CSV file and the report show (trip_summary_texts.h);
// summary_builder.h works them out from the settled fixes.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/constants.h"
#include "fixes/pauses.h"
#include "fixes/way.h"
#include "nmea/fields.h"

namespace plenvix {

// The local time of a fix: "14.06.2026" and "11:58:30.0".
struct LocalMoment {
    std::string date;
    std::string time;
};

// A highest value and the fix where it first occurred.
struct Peak {
    double value;
    std::optional<LocalMoment> at;  // absent when that fix's time didn't convert
};

// Above this lean the radius's lateral acceleration is more than the 1.5 g
// that tyres give: position noise, not a curve.
inline const double implausible_lean_deg = std::atan(1.5) * 180 / pi;

struct TripSummary {
    std::uint64_t fixes = 0;
    std::optional<Position> start_position;  // of the first fix
    // The times, the distance, the climb and descent and the pauses are
    // those of one stretch of the log: the longest run of fixes (most fixes,
    // the first of equals) whose time neither runs back by more than
    // out_of_order_s nor jumps ahead by more than time_jump_s. Without such
    // breaks it is the whole log.
    std::uint64_t stretch_fixes = 0;
    std::uint64_t time_breaks = 0;   // in the whole log
    std::uint64_t out_of_order = 0;  // fixes earlier than one before them, within a stretch
    // The settled fixes' way over the stretch (fixes/way.h: a standing
    // receiver's noise adds nothing, while a ride's noise evens out), less
    // what creeping within the pauses adds.
    double distance_km = 0.0;
    // The earliest and the latest fix of the stretch whose date and time converted.
    std::optional<LocalMoment> start, end;
    std::optional<double> elapsed_s;  // from start to end
    std::optional<double> moving_s;   // elapsed minus the pauses
    // The highest speed and the lowest and highest altitude are those of the
    // detail track's maxima markers where it has them (the scan's extremes,
    // whose altitudes come from every good GGA sentence, not only from those
    // of accepted fixes), else the fixes'. The peaks are the whole log's;
    // lean and G are those from speed and course.
    std::optional<Peak> speed, lean, g;
    // The course says which way a curve turns: the highest lean to the left
    // and to the right.
    std::optional<Peak> lean_left, lean_right;
    // The highest lean of the detail placemarks, where the reading had them
    // from the three-fix radius (a detail track beside, without the lean
    // from the course), so that the two never disagree without a word.
    std::optional<Peak> track_lean;
    // Absent when no fix has a known altitude.
    std::optional<double> lowest, highest;
    double climb = 0.0, descent = 0.0;
    // The pauses that the detail track shows, and the time they stood (the
    // track's durations also hold any riding away and back into a pause's box).
    std::uint64_t pauses = 0;
    std::int64_t pause_s = 0;
    // Those pauses: where each began, the time the track gives it and the time it stood.
    std::vector<PauseEntry> shown_pauses;
    bool rmc_seen = true;  // the log held an RMC sentence of any talker
};

// The average speed over `seconds`; none without a time to speak of.
inline std::optional<double> average_kmh(double km, const std::optional<double>& seconds) {
    if (!seconds || *seconds <= 0) return std::nullopt;
    return km / (*seconds / 3600);
}

}  // namespace plenvix
