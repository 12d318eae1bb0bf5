#pragma once
// The laps in the ride report: a table of each Turn's laps, and each timed
// lap's way from the start/finish line (distance, time, speed, place, G),
// with its gain or loss against its Turn's best lap at the same distance;
// the page picks two of them to set side by side.
#include <vector>

#include "laps/laps.h"
#include "nmea/fields.h"
#include "report/report_page.h"

namespace plenvix {

// One timed lap along its way: metres from the line (the settled fixes' way,
// which a stop does not lengthen), seconds since it crossed the line, and
// the speed; from the line's crossing to the next.
struct LapCurve {
    int number = 0;
    std::size_t lap = 0;   // its index in LapTable::laps
    std::size_t turn = 0;  // its Turn's index in LapTable::turns
    bool best = false;     // its Turn's best lap
    bool pit = false;      // it holds a stop
    std::vector<double> metres, elapsed, kmh;
    std::vector<double> delta;  // elapsed minus its Turn's best lap's at the same distance
    std::vector<double> x, y;          // metres east and north of the page's origin
    std::vector<double> glat, glon;    // G across and along
};

// At most this many points a lap: enough for a chart's width, and a page of a
// day of sessions stays small.
inline constexpr std::size_t lap_curve_points = 400;

// The G of the timer's fixes, one each (empty: none known).
struct LapMotion {
    std::vector<float> glat, glon;
};

// The timed laps of `table` over `fixes`, the timer's very input, each
// thinned by distance to at most `points` points, with their deltas.
std::vector<LapCurve> lap_curves(const LapTable& table, const std::vector<LapFix>& fixes,
                                 std::size_t points = lap_curve_points, const LapMotion& motion = {},
                                 const Position& origin = {});

// Where the page puts the laps: its origin and the instant its time axis starts at.
struct LapPlace {
    Position origin;
    double first_t = 0;
};

// The page's section: the tables, the pickers, the charts' places and the
// laps' data under "laps" (and the Turns and the lines under "lapTurns" and
// "lapLines").
ReportSection laps_section(const LapTable& table, const std::vector<LapFix>& fixes, const LapMotion& motion = {},
                           const LapPlace& place = {});

}  // namespace plenvix
