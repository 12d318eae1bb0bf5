#pragma once
// Pauses of a ride: stretches of slow movement that stay within a small
// box, measured from the fix instant at which they began. The detail track
// marks them, the trip summary counts them, the report shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nmea/fields.h"

namespace plenvix {

struct PauseEntry {
    std::int64_t Anzahl;  // whole seconds
    Position Koordinaten;  // where the pause began
    // Of the steps that the caller hands to track() (the trip summary's own;
    // the track hands none): the time and the distance of those that ended
    // slow, over the pause's measured time. The measured time runs to the
    // pause's last slow fix in its box, across any riding away and back in
    // between; this is the time it stood.
    double stood_s = 0.0;
    double km = 0.0;
};

// A pause of more than a minute is one the track marks and the summary
// counts; shorter ones are kept but not shown.
inline constexpr std::int64_t shown_pause_over_s = 60;
inline bool shown_pause(const PauseEntry& p) { return p.Anzahl > shown_pause_over_s; }

class PauseTracker {
public:
    // One record: its speed, position and the latest fix instant (absent
    // while no record's date and time have converted); `step_km` and
    // `step_s`, the distance and the time from the record before, add to the
    // newest pause's stood time and km where this record is slow.
    void track(double KMh, double north, double east, std::optional<std::int64_t> GMT_time, double step_km = 0.0,
               double step_s = 0.0);
    // Drops a last pause that is too short to count.
    void finish();
    const std::vector<PauseEntry>& pauses() const { return Pause_; }

private:
    std::vector<PauseEntry> Pause_{PauseEntry{0, Position{0.0, 0.0}}};
    // The instant the newest pause began; absent before the first pause, and
    // when that pause began before any fix instant was known: such a pause
    // is not measured.
    std::optional<std::int64_t> PauseStart_;
    // Of the slow steps after the newest pause began.
    double since_start_km_ = 0.0, since_start_s_ = 0.0;
};

// "%02.f Min %02.f Sek" of minutes and seconds; hours are not split off.
std::string Sek_nach_HMS(std::int64_t seconds);

}  // namespace plenvix
