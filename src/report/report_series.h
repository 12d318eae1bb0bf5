#pragma once
// The ride report's series: what the page's charts and map draw of the
// fixes, reduced to a bounded number of columns so that a day-long log gives
// a page a browser handles well. Each column of consecutive fixes keeps the
// fixes where every charted value is lowest and highest, and its first and
// last fix, so the highest speed and the deepest lean stay exactly visible.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixes/fix_stream.h"

namespace plenvix {

// One kept fix, in the page's units.
struct ReportRow {
    std::uint64_t index;  // of the fix in the log's accepted fixes
    double km;            // the settled fixes' way (fixes/way.h)
    double seconds;       // since the first fix with a time; never runs back
    double kmh;
    std::optional<double> altitude;  // metres, when the fix has a known altitude
    double lean;          // degrees, positive in a right-hand curve, negative in a left-hand one
    double g;
    double glat;          // lateral G, positive in a right-hand curve
    double glon;          // longitudinal G from the speed's change, positive speeding up
    std::uint8_t clip;    // the values no bike reaches (clip_g, clip_lean, clip_speed)
    double x, y;          // metres east and north of the first fix
    int colour;           // the detail track's speed colour (detail_colour_count: none)
    // Local time "hh:mm:ss.s", empty when unknown: kept in place, since a
    // row is copied for nearly every fix.
    char clock_text[15];
    std::uint8_t clock_len;
    std::string_view clock() const { return {clock_text, clock_len}; }
};

// The values each column keeps the extremes of.
inline constexpr std::size_t charted_values = 6;  // speed, altitude, lean, G, lateral and longitudinal G

// What a chart leaves out of a fix: values no bike reaches, which one bad
// fix (a radius of a metre when setting off) gives.
inline constexpr std::uint8_t clip_g = 1;      // a G above clip_above_g
inline constexpr std::uint8_t clip_lean = 2;   // a lean above clip_above_deg
inline constexpr std::uint8_t clip_speed = 4;  // a speed that jumps to and back from its neighbours
inline constexpr double clip_above_g = 3.0;
inline constexpr double clip_above_deg = 65.0;
// A speed that jumps: reached from the fix before and left to the fix after
// each faster than this (m/s^2), one way and straight back, which neither
// braking (about 1.2 G) nor speeding up (below 1 G) does.
inline constexpr double speed_jump_mps2 = 2 * 9.81;
std::uint8_t clip_of(const ReportRow& r);

class ReportSeries {
public:
    // At most 2 * columns columns are kept: a pair of columns is merged
    // whenever that many are full.
    explicit ReportSeries(std::size_t columns = 1024) : columns_(columns) {}
    void add(const ReportRow& row);
    // The kept rows in log order.
    std::vector<ReportRow> rows() const;
    std::uint64_t fixes() const { return fixes_; }

private:
    // A column's first and last fix, and the first fix of its lowest and
    // of its highest value of each kind (none while no fix has one).
    struct Column {
        ReportRow first, last;
        std::optional<ReportRow> low[charted_values], high[charted_values];
        void take(const ReportRow& row);
        void take(const Column& later);
    };
    void merge_pairs();

    std::size_t columns_;
    std::uint64_t span_ = 1;  // fixes per column
    std::uint64_t fixes_ = 0;
    std::vector<Column> kept_;
};

// The lean's sign where the lean comes from the radius, which has no side:
// the side the path turns to, from positions a few metres apart.
class TurnSide {
public:
    // +1 right, -1 left; the side before while the path runs straight or
    // stands, +1 before any turn.
    int side(double x, double y);

private:
    std::optional<std::pair<double, double>> a_, b_;  // the two latest anchors, b_ the newer
    int side_ = 1;
};

// Turns the settled fixes into rows: the local projection, the running
// time, the lean's side (the course's, or the path's where the lean comes
// from a radius, which has none).
class ReportRows {
public:
    ReportRows() = default;
    ReportRow row(const Detail& d, const DerivedFix& f);

private:
    std::uint64_t index_ = 0;
    std::optional<Position> origin_;
    double cos_lat_ = 1.0;
    std::optional<double> first_instant_;
    double seconds_ = 0.0;
    TurnSide turns_;
};

// Metres east and north of `origin` (a local projection, fine for a ride).
std::pair<double, double> local_metres(const Position& origin, const Position& p);

}  // namespace plenvix
