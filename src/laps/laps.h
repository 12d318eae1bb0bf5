#pragma once
// Laps and sectors of a session on a circuit, worked out after the fact from
// the settled fixes: where the rider's path crosses a start/finish line (and
// sector lines), the instant of each crossing interpolated between the fixes
// on either side with their speeds. The result is a plain table that every
// view (the log, the KML folder, the CSV, a report) reads.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/lap_lines.h"

namespace plenvix {

// The start/finish line and the sector lines in the order they are ridden.
struct Circuit {
    Gate finish;
    std::vector<Gate> sectors;
};

// What the timer needs of a fix.
struct LapFix {
    double t;  // seconds, with their fraction
    double north, east;
    double kmh;
    double lean;  // the lean the detail track shows, degrees
    double way_m = 0;  // the settled fixes' way up to the fix (fixes/way.h), metres
};

enum class LapKind {
    out,  // from the first fix to the first crossing on the racing line
    lap,  // a timed lap
    pit,  // a timed lap that holds a stop, or starts or ends in the pit lane
    in,   // after the last crossing on the racing line
};

struct Lap {
    LapKind kind = LapKind::lap;
    int number = 0;          // 1, 2, ... for timed laps; 0 for out- and in-laps
    double start_t = 0;      // its first crossing (out-lap: its first fix)
    double time_s = 0;       // crossing to crossing (out- and in-laps: fix to fix)
    std::vector<std::optional<double>> sectors;  // timed laps: one per sector, absent when a line was missed
    double top_kmh = 0;
    double top_lean = 0;
    double gap_s = 0;        // the longest gap in the fixes a crossing of the lap was interpolated over; 0 without
    std::size_t first_fix = 0, end_fix = 0;  // the lap's fixes [first, end) in the timer's input
    std::vector<std::size_t> missed_lines;   // timed laps: the sector lines (from 0) it did not cross
    bool long_lap = false;   // a Runde longer than long_lap_share of its Turn's typical Runde
};

// Why a line gave no laps (the start/finish line) or was never crossed on a
// timed lap (a sector line).
struct LineMiss {
    enum class Why {
        none,          // it was
        no_fixes,      // the log holds no timed fix
        not_moving,    // fewer than two fixes at crossing_min_kmh or faster
        distant,       // no pass within racing_search_m: the path comes within `metres` of its point
        beside,        // the racing line passes `metres` beside its point, beyond gate_half_width_m
        grazing,       // the path runs along the line; `bearing` its direction of travel there
        reversed,      // crossed the other way round only; `bearing` that way
        once,          // the start/finish line crossed once
        gaps,          // every lap holds a gap too long to bridge
        pit_lane,      // crossed in the pit lane only
        outside_laps,  // a sector line crossed outside the timed laps only
        no_circuit,    // the line found gives `count` timed laps, fewer than three
    };
    Why why = Why::none;
    double metres = 0;
    double bearing = 0;
    int count = 0;
};

// What the timer noticed of a line.
struct LineNotes {
    LineMiss miss;
    double racing_beside_m = 0;  // where the racing line passes, to the right of the point (left: negative)
    int beyond_reach = 0;        // its passes beyond gate_half_width_m that count (see crossings)
    std::size_t given_as = 0;    // sector lines ridden in another order than given: its place as given, from 1
};

// A session of the day (a Turn): its own out-lap, laps numbered from 1 and
// in-lap, its best lap and theoretical best.
struct Turn {
    std::size_t first_lap = 0, end_lap = 0;  // its laps [first, end) in LapTable::laps
    std::optional<std::size_t> best;         // index in LapTable::laps of its fastest lap of kind lap
    std::optional<double> theoretical_best;
};

struct LapTable {
    Circuit circuit;
    bool automatic_line = false;     // the start/finish line was found by the program
    bool automatic_sectors = false;  // the sectors split the first timed lap in three
    std::vector<Lap> laps;           // every Turn's laps, in the log's order
    std::vector<Turn> turns;         // one for a log of one session; none without laps
    std::optional<std::size_t> best;  // index of the day's fastest timed lap (kind lap)
    std::optional<double> theoretical_best;  // the sum of the day's best sector times of the laps
    int timed() const;                // the laps of kind lap or pit
    bool lines_known = false;         // `circuit` holds the lines timed, given or found, with laps or without
    LineNotes finish_notes;           // its miss says why there are no timed laps
    std::vector<LineNotes> sector_notes;           // one per circuit.sectors
    std::vector<std::size_t> theoretical_without;  // the sector lines the day's theoretical best passes over
};

// A stop of this length or more makes a lap a pit lap.
inline constexpr double pit_stop_s = 10.0;
// Between two crossings of the line a session ends and the next begins
// where the rider stands (below 3 km/h) or the log is silent this long: a
// pit visit within a session (a tyre pressure, a word with the mechanic)
// takes a few minutes, the paddock between a track day's sessions half an
// hour or more.
inline constexpr double turn_break_s = 600.0;
// ... or where the time between two crossings, less its longest stand, is
// longer than this many of the day's typical (median) times between
// crossings, and turn_break_s: the rider has left the circuit. The session's in-lap then ends and the next
// out-lap starts at the fix farthest from the line's point.
inline constexpr double turn_break_laps = 3.0;
// A gap in the fixes up to this long is interpolated over; a longer one ends
// the lap it falls in without timing it.
inline constexpr double longest_bridged_gap_s = 5.0;

// Below this speed a fix at the line is standing or creeping: receiver noise
// moves a standing bike across the line, so such a step is no crossing.
inline constexpr double crossing_min_kmh = 10.0;
// A pass more than this many degrees off the line's direction of travel is
// no crossing: the path runs along the line rather than across it (a line
// given along the track), where a metre of the rider's line beside moves
// the crossing by more than 1.7 m along the track, and the noise of the
// receiver makes the path weave across the line at random.
inline constexpr double grazing_deg = 60.0;
// The racing line at a line is looked for among its passes this far from its point.
inline constexpr double racing_search_m = 2 * gate_half_width_m;
// A Runde longer than this many of its Turn's typical (lower median) Runde
// gets a note: two laps merged where a crossing was missed take about twice
// the typical lap, some of them a little less.
inline constexpr double long_lap_share = 1.5;

// The laps through `circuit`'s lines. `fixes` in time order. Without sector
// lines the first timed lap is split in three of equal distance. Sector
// lines are timed in the order they are ridden (the order of their median
// place in the laps), whatever the order given. The theoretical best is the
// fastest chain of stretches between lines that laps rode, from the line
// round to the line: the sum of the best sector times where every lap
// crosses every line; a line missed on a lap joins its two sectors there.
// Without laps, finish_notes.miss says why.
LapTable time_laps(const std::vector<LapFix>& fixes, const Circuit& circuit);

// The laps through the given lines, or without a start/finish line through
// the line time_laps_automatic finds; without laps, the table says why (and
// holds the line found, if any).
LapTable time_session(const std::vector<LapFix>& fixes, const LapLines& lines);

// The laps through a start/finish line the program finds on the fastest
// place of the session (the end of the main straight on a circuit, where a
// crossing is timed best); none when that line gives fewer than three timed
// laps (no circuit).
std::optional<LapTable> time_laps_automatic(const std::vector<LapFix>& fixes, std::vector<Gate> sectors = {});

// The out-lap from the log's first fix at `first_t` when that comes before
// the timer's first fix (a fix that made no record of its own).
void start_at_first_fix(LapTable& table, double first_t);

// A gate as the log and a track file write it: six decimals, whole degrees.
Gate printed(const Gate& g);

// The instant of every crossing of `gate` (exposed for the tests' truth).
struct Crossing {
    double t;
    double gap_s;  // the gap it was interpolated over; 0 without one
    std::size_t after_fix;  // the fix after the line
    double kmh = 0;          // the speed there
    double beside_m = 0;     // how far to the right of the line's point (left: negative)
    bool pit_lane = false;   // a pass through the pit lane (see mark_pit_lane)
    double course = 0;       // the direction of travel across the line, degrees: over 5 m or more to either side
};
// A pass counts within gate_half_width_m of the line's point, at no more
// than grazing_deg off its direction of travel; and beyond that reach where
// it lies on the session's racing line at the line (within
// pit_lane_beside_m of it, see racing_line) and some passes on the racing
// line can fall within the reach (it passes within gate_half_width_m +
// pit_lane_beside_m of the point): a point set about 20 m beside the racing
// line would otherwise count some laps' passes and miss others, and the
// laps between would merge.
std::vector<Crossing> crossings(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate);
// Every pass through the line in its direction within `reach_m` of its
// point, at any angle (for telling why a line gives no crossings).
std::vector<Crossing> passes_within(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate,
                                    double reach_m);
// Where the session's racing line passes the line, beside its point: the
// median of the passes at pit_lane_speed_share of the typical pass speed or
// faster (see mark_pit_lane); none without passes.
std::optional<double> racing_line(const std::vector<Crossing>& line);

// A pass of the start/finish line through the pit lane: beside the racing
// line and at pit-lane speed. The racing line is where the session's fast
// crossings pass (their median offset beside the line's point, those at
// pit_lane_speed_share of the typical crossing speed or more, the typical
// being the upper quartile, so that pit passes, a minority, do not set it);
// a pit pass lies more than pit_lane_beside_m off it, slower than that share.
// Pit lanes run behind a wall beside the track, their limits 40 to 80 km/h
// where the line on the straight is crossed far faster; a rider who changes
// his line at the line (an overtake) does so at speed, a slow lap keeps the
// racing line within the lap-to-lap scatter of line and receiver (a metre
// or two each).
inline constexpr double pit_lane_beside_m = 3.5;
inline constexpr double pit_lane_speed_share = 0.8;
void mark_pit_lane(std::vector<Crossing>& line);
// Which fixes are fit to find a crossing: not a jump (a step that disagrees
// with the Doppler speeds by far more than noise).
std::vector<bool> usable_fixes(const std::vector<LapFix>& fixes);

}  // namespace plenvix
