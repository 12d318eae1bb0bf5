#pragma once
// What the lap timer checks of the lines it was given and of the laps they
// gave: why a line gives no laps or is never crossed, the order in which
// sector lines are ridden, and laps too long to be one lap.
#include <cstddef>
#include <optional>
#include <vector>

#include "laps/laps.h"

namespace plenvix {

// Why a log gives no crossing of any line: no timed fix, or fewer than two
// moving ones; none when it has them.
std::optional<LineMiss> log_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable);

// Why the start/finish line, crossed at `line`, gives no timed lap: the log
// (log_miss); crossed once, across gaps too long only, in the pit lane only;
// or, crossed less than twice, the line itself (line_miss).
LineMiss finish_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate,
                     const std::vector<Crossing>& line);
// Why a sector line, crossed at `line`, is crossed on no timed lap: outside
// them only, or the line itself (line_miss).
LineMiss sector_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate,
                     const std::vector<Crossing>& line);
// Why the path does not cross `gate`, in this order: it crosses it the
// other way round (the bearing reversed), it runs along it (passes more than
// grazing_deg off), its racing line passes beyond its reach, or it passes
// far from it.
LineMiss line_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate);

// The order in which the sector lines crossed at `at` are ridden: the
// indexes into `at`, those crossed on a timed lap by their median place in
// the laps (a share of the lap's time), in the places of the lines crossed;
// a line never crossed on a timed lap keeps its place.
std::vector<std::size_t> ridden_order(const std::vector<Lap>& laps, const std::vector<std::vector<Crossing>>& at);

// Marks the Runde laps longer than long_lap_share of their Turn's lower
// median Runde (of two Runde laps or more).
void mark_long_laps(LapTable& table);

}  // namespace plenvix
