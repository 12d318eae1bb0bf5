#pragma once
// The trip summary ("Statistik"): what the ride was, worked out from the
// accepted fixes with the detail track's own values (lean angle and total G,
// pauses) and a distance of its own that agrees with the speeds. Its texts
// are the views' (trip_summary_texts.h and the CSV file's columns).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/constants.h"
#include "common/host.h"
#include "nmea/fields.h"
#include "fixes/fix_stream.h"
#include "fixes/pauses.h"
#include "nmea/reading.h"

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

// How the lean angle and G were found.
enum class LeanMethod {
    radius,  // the curve radius through three whole-second fixes
    course,  // the lateral acceleration from speed and course
};

// Above this lean the radius's lateral acceleration is more than the 1.5 g
// that tyres give: position noise, not a curve.
inline const double implausible_lean_deg = std::atan(1.5) * 180 / pi;

// The time of a fix may run back a little (fixes written out of order) and
// still belong to the ride; beyond this it is another stretch of time.
inline constexpr double out_of_order_s = 60.0;
// A fix more than this after the latest one starts another stretch.
inline constexpr double time_jump_s = 24.0 * 3600;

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
    // The steps outside the pauses, each at most as long as the faster of
    // its fixes' speeds allows in its time, plus what the step before left
    // of its own allowance (so a standing receiver's noise adds nothing,
    // while a ride's noise evens out); steps without a time count whole
    // only where the stretch has no time at all.
    double distance_km = 0.0;
    // The earliest and the latest fix of the stretch whose date and time converted.
    std::optional<LocalMoment> start, end;
    std::optional<double> elapsed_s;  // from start to end
    std::optional<double> moving_s;   // elapsed minus the pauses
    // The highest speed and the lowest and highest altitude are those of the
    // detail track's maxima markers where it has them (the scan's extremes,
    // whose altitudes come from every good GGA sentence, not only from those
    // of accepted fixes), else the fixes'. The peaks are the whole log's.
    std::optional<Peak> speed, lean, g;
    // With the lean from the course, which says which way a curve turns:
    // the highest lean to the left and to the right.
    std::optional<Peak> lean_left, lean_right;
    LeanMethod lean_method = LeanMethod::radius;
    // Absent when no fix has a known altitude.
    std::optional<double> lowest, highest;
    double climb = 0.0, descent = 0.0;
    // The pauses that the detail track shows, and the time they stood (the
    // track's durations also hold any riding away and back into a pause's box).
    std::uint64_t pauses = 0;
    std::int64_t pause_s = 0;
    bool rmc_seen = true;  // the log held an RMC sentence of any talker
};

// Takes the fixes one by one.
class SummaryBuilder {
public:
    void add(const Detail& d, const DerivedFix& fix);
    // `scan_max`: the scan's extremes after the last fix.
    TripSummary finish(const std::optional<Maxima>& scan_max);

private:
    // What a stretch of consistent time sums up.
    struct Stretch {
        std::uint64_t fixes = 0;
        std::optional<double> earliest, latest;  // instants with their fractions
        LocalTexts earliest_local{}, latest_local{};
        std::string earliest_us, latest_us;
        double km = 0.0;
        // The steps since the newest fix with a time, and the highest speed
        // of the fixes they join: bounded once the next time is known.
        double pending_km = 0.0, pending_kmh = 0.0;
        double spare_km = 0.0;  // the allowance the step before left, at most its own
        PauseTracker pauses;
        ClimbCounter climb{climb_hysteresis_m};
    };
    void close_stretch();

    TripSummary s_;
    Stretch current_;
    std::optional<Stretch> best_;
    double last_distance_all_ = 0.0;
    // The local time of the latest fix at which the scan's highest speed rose.
    std::optional<std::optional<LocalMoment>> top_speed_at_;
};

// The summary of a reading of the fixes that fed `b`, for a view that reads
// the fixes for more than the summary (`log` may be read again to learn
// whether it holds RMC sentences of other talkers).
TripSummary finish_summary(SummaryBuilder& b, const FixesRead& read, const std::filesystem::path& log, Host& host,
                           const Reading& reading);

// The average speed over `seconds`; none without a time to speak of.
std::optional<double> average_kmh(double km, const std::optional<double>& seconds);

}  // namespace plenvix
