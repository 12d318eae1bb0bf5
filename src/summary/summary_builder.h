#pragma once
// Summing up the settled fixes into a trip summary: their way (the distance
// every view shows), the lean angle and total G from speed and course, the
// detail track's pauses, climb and descent, over one stretch of consistent
// time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/host.h"
#include "fixes/fix_stream.h"
#include "fixes/pauses.h"
#include "nmea/reading.h"
#include "summary/trip_summary.h"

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

// Takes the fixes one by one.
class SummaryBuilder {
public:
    void add(const Detail& d, const DerivedFix& fix);
    // `scan_max`: the scan's extremes after the last fix; `radius_placemarks`:
    // the fixes' placemark lean was the three-fix radius's.
    TripSummary finish(const std::optional<Maxima>& scan_max, bool radius_placemarks = false);

private:
    // What a stretch of consistent time sums up.
    struct Stretch {
        std::uint64_t fixes = 0;
        std::optional<double> earliest, latest;  // instants with their fractions
        LocalTexts earliest_local{}, latest_local{};
        std::string earliest_us, latest_us;
        double km = 0.0;  // of the settled fixes' way
        PauseTracker pauses;
        ClimbCounter climb{climb_hysteresis_m};
    };
    void close_stretch();

    TripSummary s_;
    Stretch current_;
    std::optional<Stretch> best_;
    double last_way_km_ = 0.0;
    // The local time of the latest fix at which the scan's highest speed rose.
    std::optional<std::optional<LocalMoment>> top_speed_at_;
    std::optional<Peak> placemarks_lean_;  // of the placemarks' values, whichever the reading had
};

// The summary of a reading of the fixes that fed `b`, for a view that reads
// the fixes for more than the summary (`input` may be read again to learn
// whether it holds RMC sentences of other talkers).
TripSummary finish_summary(SummaryBuilder& b, const FixesRead& read, const std::filesystem::path& input, Host& host,
                           const Reading& reading);

}  // namespace plenvix
