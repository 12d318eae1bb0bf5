#pragma once
// The trip summary ("Statistik"): what the ride was, worked out from the
// accepted fixes with the detail track's own values (running distance, lean
// angle and total G, pauses). Its texts are the views' (trip_summary_texts.h
// and the CSV file's columns).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/host.h"
#include "nmea/fields.h"
#include "tracks/detail_fixes.h"
#include "tracks/detail_pauses.h"

namespace plenvix {

// Climb and descent count swings of the altitude of at least this much, so
// that receiver noise doesn't add up.
inline constexpr double climb_hysteresis_m = 5.0;

// Climb and descent of a run of altitudes: a swing counts once the altitude
// has come back by the hysteresis from its farthest point, and the swing in
// progress counts when it has reached the hysteresis.
class ClimbCounter {
public:
    explicit ClimbCounter(double hysteresis = climb_hysteresis_m) : hysteresis_(hysteresis) {}
    void add(double altitude);
    double climb() const;
    double descent() const;

private:
    double hysteresis_;
    std::optional<double> anchor_;  // the latest turning point that counted
    double extreme_ = 0.0;          // the farthest from it in the current direction
    int trend_ = 0;                 // +1 climbing, -1 descending, 0 not yet known
    double climb_ = 0.0, descent_ = 0.0;
};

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

struct TripSummary {
    std::uint64_t fixes = 0;
    std::optional<Position> start_position;  // of the first fix
    double distance_km = 0.0;
    // The first and the last fix whose date and time converted.
    std::optional<LocalMoment> start, end;
    std::optional<double> elapsed_s;  // from start to end
    std::optional<double> moving_s;   // elapsed minus the pauses
    // The highest speed and the lowest and highest altitude are those of the
    // detail track's maxima markers where it has them (the scan's extremes,
    // whose altitudes come from every good GGA sentence, not only from those
    // of accepted fixes), else the fixes'.
    std::optional<Peak> speed, lean, g;
    // With the lean from the course, which says which way a curve turns:
    // the highest lean to the left and to the right.
    std::optional<Peak> lean_left, lean_right;
    // Absent when no fix has a known altitude.
    std::optional<double> lowest, highest;
    double climb = 0.0, descent = 0.0;
    // The pauses that the detail track shows.
    std::uint64_t pauses = 0;
    std::int64_t pause_s = 0;
};

// Takes the fixes one by one.
class SummaryBuilder {
public:
    void add(const Detail& d, const DerivedFix& fix);
    // `scan_max`: the scan's extremes after the last fix.
    TripSummary finish(const std::optional<Maxima>& scan_max);

private:
    TripSummary s_;
    PauseTracker pauses_;
    ClimbCounter climb_;
    std::optional<double> first_instant_, last_instant_;  // with their fractions
    LocalTexts last_local_{};
    std::string last_Zeit_us_;
    // The local time of the latest fix at which the scan's highest speed rose.
    std::optional<std::optional<LocalMoment>> top_speed_at_;
};

// The summary of a log, read once, and what the reading took from it.
struct Summarized {
    TripSummary summary;
    ReadingReport reading;
    std::optional<LeanCount> lean;
};
Summarized summarize(const std::filesystem::path& log, Host& host, const Reading& reading = {});

// The average speed over `seconds`; none without a time to speak of.
std::optional<double> average_kmh(double km, const std::optional<double>& seconds);

}  // namespace plenvix
