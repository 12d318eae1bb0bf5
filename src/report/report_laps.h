#pragma once
// The laps in the ride report: the lap table, and each timed lap's speed and
// time along its distance from the start/finish line, with its gain or loss
// against the best lap at the same distance.
#include <vector>

#include "laps/laps.h"
#include "report/report_page.h"

namespace plenvix {

// One timed lap along its way: metres from the line (the settled fixes' way,
// which a stop does not lengthen), seconds since it crossed the line, and
// the speed; from the line's crossing to the next.
struct LapCurve {
    int turn = 0;  // its Turn, from 1, where the log holds several; else 0
    int number = 0;
    bool best = false;  // the day's best lap, which every lap's delta is against
    bool pit = false;  // it holds a stop
    std::vector<double> metres, elapsed, kmh;
    std::vector<double> delta;  // elapsed minus the best lap's at the same distance
};

// At most this many points a lap: enough for a chart's width.
inline constexpr std::size_t lap_curve_points = 1000;
// A day of several sessions: at most this many over all its laps (each
// lap's share, 100 at least), so that the charts' one x of every lap's
// distances stays the size of a session's and the page loads as fast.
inline constexpr std::size_t day_curve_points = 10000;

// The timed laps of `table` over `fixes`, the timer's very input, each
// thinned by distance to at most `points` points, with their deltas.
std::vector<LapCurve> lap_curves(const LapTable& table, const std::vector<LapFix>& fixes,
                                 std::size_t points = lap_curve_points);

// The page's section: the table and the two charts' data under "laps".
ReportSection laps_section(const LapTable& table, const std::vector<LapFix>& fixes);

}  // namespace plenvix
