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
};

enum class LapKind {
    out,  // before the first crossing
    lap,  // a timed lap
    pit,  // a timed lap that holds a stop
    in,   // after the last crossing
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
};

struct LapTable {
    Circuit circuit;
    bool automatic_line = false;     // the start/finish line was found by the program
    bool automatic_sectors = false;  // the sectors split the first timed lap in three
    std::vector<Lap> laps;
    std::optional<std::size_t> best;  // index of the fastest timed lap (kind lap)
    std::optional<double> theoretical_best;  // the sum of the best sector times of the laps
    int timed() const;                // the laps of kind lap or pit
};

// A stop of this length or more makes a lap a pit lap.
inline constexpr double pit_stop_s = 10.0;
// A gap in the fixes up to this long is interpolated over; a longer one ends
// the lap it falls in without timing it.
inline constexpr double longest_bridged_gap_s = 5.0;

// The laps through `circuit`'s lines. `fixes` in time order. Without sector
// lines the first timed lap is split in three of equal distance.
LapTable time_laps(const std::vector<LapFix>& fixes, const Circuit& circuit);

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
};
std::vector<Crossing> crossings(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate);
// Which fixes are fit to find a crossing: not a jump (a step that disagrees
// with the Doppler speeds by far more than noise).
std::vector<bool> usable_fixes(const std::vector<LapFix>& fixes);

}  // namespace plenvix
