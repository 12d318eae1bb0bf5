#pragma once
// Lean angle from speed and course (opt-in). Every accepted fix gets a
// lateral acceleration of its own, a = v * dpsi/dt: v is the receiver's
// Doppler speed and dpsi/dt the rate of turn of its course over ground,
// fitted over a window of fixed duration centred on the fix, so that any
// logging rate, and logs with gaps, give the same answer. Where the course
// field is empty or the speed too low for a receiver's course, the turn is
// fitted from the positions instead.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/constants.h"
#include "lean/circle_fit.h"
#include "nmea/fields.h"

namespace plenvix {

// The estimator's settings; the measurements behind them are in the README.
namespace course_lean {
// The course is fitted over this many seconds around the fix (a local
// straight line through the unwrapped course).
inline constexpr double window_s = 2.0;
// Positions are noisier than the course: their local polynomial takes
// longer, and is a quartic so that it still follows a curve's ramp.
inline constexpr double position_window_s = 4.5;
// Where the window holds fewer than cubic_from fixes: a parabola over 3 s.
inline constexpr double sparse_position_window_s = 3.0;
// Otherwise the quartic's turn is averaged with those of steady circles over
// arc_window_s centred at the fixes arc_centres_s (seconds) from the fix,
// driven at the receiver's speeds, each as far as it fits the positions
// about as well: the largest lean, on a curve's steady part, is then no
// longer the noisiest of the quartic's values (measured on tight curves,
// 10 Hz, eight rides: the quartic alone 1.51 to 1.68 degrees RMS, the
// largest lean 2.2 to 2.9 too high; with the circles 1.10 to 1.31 and 0.8
// to 1.5. With three circles: over 3 s 2.1 RMS, the ramps' noise left in;
// over 5 s the largest lean 2.0 too high, the ramps rounded; the distances
// to the power -1 1.7 RMS, to the power -3 the largest lean 1.8 too high).
inline constexpr double arc_window_s = 4.0;
inline constexpr double arc_centres_s[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
// Where the course window holds fewer than cubic_from fixes (1 and 2 Hz),
// the turn is the slope of Akima's spline through the courses of this many
// seconds around the fix: a straight line through three courses cuts a
// curve's ramp in and out, and an interpolating cubic spline swings past
// the steady turn after it (measured at 1 Hz on tight curves, over eight
// rides: 2.3 degrees RMS by the line; 1.42 by the cubic spline, the largest
// lean 1.9 too high; 1.30 and 0.4 by Akima's).
inline constexpr double spline_window_s = 8.0;
// There, a change between neighbouring secants of the courses below about
// this (degrees per second) is their noise: a 1 Hz course's noise of 0.1 to
// 0.25 degrees makes 0.3 to 0.6; a curve's ramp ending makes 5 to 25.
inline constexpr double slope_noise_deg_s = 3.0;
// There, a course further than this (degrees) from the direction the
// positions took over track_window_s around it is the receiver's noise (a
// course swinging out and back while the positions go straight on) and
// leaves the spline.
inline constexpr double course_track_deg = 10.0;
inline constexpr double track_window_s = 4.0;
// A curve's ramp, a second or so long, bends the turn rate at both ends:
// the cubic rounds those kinks off. So the cubic's slope is averaged with
// those of fits that have a kink of their own (a parabola and a second
// parabola from one of the window's fixes on), each weighed by its weighted
// squared residuals to the power -2, the cubic's as hinge_cubic_weight
// such fits (measured over eight rides each on tight curves, RMS error in
// degrees by the cubic alone and with the kinked fits: 5 Hz 0.59 and 0.54,
// 10 Hz 0.50 and 0.45, 20 Hz 0.46 and 0.40, town 0.48 and 0.44, the largest
// lean at most 1.2 and 1.5 too high; squares to the power -1 kept most of
// the cubic's rounding, -3 let the noise push the largest lean 1.8 too high
// at 5 Hz, the cubic as one fit 1.6).
inline constexpr double hinge_cubic_weight = 6.0;
// The kinks tried: at fixes this far apart (seconds), up to hinge_reach_s
// from the fix (a kink at every fix of a 10 Hz window did 0.01 degrees
// better, in more than twice the time).
inline constexpr double hinge_step_s = 0.2;
inline constexpr double hinge_reach_s = 0.6;
// A fit's squared residuals count at least as courses printed to 0.01
// degrees would make them, so that an exact fit weighs no more than that.
inline constexpr double course_resolution_deg = 0.01;
// From this many fixes in a window on, the course is fitted by a cubic
// (and the positions by a polynomial of position_degree); below, the
// courses go through the spline and the positions through a parabola.
inline constexpr std::size_t cubic_from = 6;
inline constexpr int position_degree = 4;
// A course this far (degrees) from the line through the others in its
// window is a glitch and leaves the fit.
inline constexpr double course_outlier_deg = 10.0;
// Below this speed (km/h) a fix has no lateral acceleration: lean 0.0, 1.00
// G. Real receivers' courses at walking pace turn by themselves: from 5 km/h
// on, logs of the corpus showed up to 20 degrees at 5 to 10 km/h.
inline constexpr double min_kmh = 10.0;
// Below this speed (km/h) a receiver's course is mostly noise: positions instead.
inline constexpr double course_min_kmh = 5.0;
// No vehicle on tyres turns harder (m/s^2, 1.5 g): such an estimate is a
// glitch of the receiver, and the fix is given none.
inline constexpr double max_lateral = 1.5 * gravity;
// The radius shown where there is no lateral acceleration.
inline constexpr double straight_radius_m = 10000.0;
}  // namespace course_lean

// What an accepted fix brings besides its record.
struct CourseFix {
    std::optional<std::int64_t> ms;  // UTC instant in milliseconds; none when the time doesn't read
    double mps;                      // the receiver's speed field, m/s (0 when it doesn't read)
    std::optional<double> course;    // degrees clockwise from north
    Position where;
};

// How the fixes of a log got their lateral acceleration.
struct LeanCount {
    long long fixes = 0;           // accepted fixes
    long long from_positions = 0;  // of them, turned by their positions (no usable course)
};

// A fix's lateral acceleration, m/s^2, positive in a right-hand curve.
struct LateralValue {
    std::size_t record;  // the caller's number of the fix
    double lateral;
};

// Fixes go in as they are accepted, numbered by the caller; each gets its
// value as soon as the window after it is complete. A fix without a time
// gets none: its lateral acceleration is 0.
class CourseLean {
public:
    void add(std::size_t record, double record_kmh, const CourseFix& fix);
    // The log has ended: the fixes still waiting get their values.
    void finish();
    // The values made since the last take_values(), in the fixes' order.
    const std::vector<LateralValue>& values() const { return values_; }
    void take_values() { values_.clear(); }
    // The oldest record still waiting for its value.
    std::optional<std::size_t> waiting() const {
        if (next_ < samples_.size()) return samples_[next_].record;
        return std::nullopt;
    }
    const LeanCount& count() const { return count_; }

private:
    // A steady circle through the positions around a fix (see arc_window_s).
    struct Arc {
        bool known = false;  // made
        bool valid = false;  // the positions determined it
        double rate = 0;     // rad/s, + right
        double spread = 0;   // mean squared distance to the positions, m^2
    };
    struct Sample {
        std::int64_t ms;
        double mps;
        double course;  // unwrapped, degrees; NaN when none is usable
        Position where;
        std::size_t record;
        bool moving;  // its record's speed reaches min_kmh
        signed char on_track = -1;  // its course agrees with the positions: 1, or not: 0; -1 not yet known
        Arc arc = {};
    };
    // The fit of the courses of a window, as gains on its courses.
    struct Filter {
        std::vector<std::int64_t> offsets;  // ms from the fix: the key
        std::vector<double> dt, weight;
        std::vector<std::array<double, 4>> gain;  // of c0..c3
        // The fits with a kink at fix k of the window (degree 3 only): the
        // inverse of the normal matrix of 1, dt, dt^2, (dt - dt[k])^2 beyond it.
        struct Hinge {
            std::size_t at;
            std::array<double, 16> inverse;
        };
        std::vector<Hinge> hinges;
        int degree = 1;
        double lightest = 1;
        bool valid = false;
    };
    // Samples [first, second).
    using Window = std::pair<std::size_t, std::size_t>;
    Window window(std::size_t i, std::int64_t half) const;
    bool covers(Window w, double half_s) const;
    double lateral_at(std::size_t i);
    // The turn rates, rad/s (+ right), NaN where there is none.
    double course_turn(std::size_t i, Window in);
    double turn_without_glitches(const Filter& f, Window in, double from_course, std::array<double, 4> k);
    double position_turn(std::size_t i);
    double spline_turn(std::size_t i);
    const Filter* course_filter(Window in, std::int64_t at_ms, double half_s);
    double hinge_turn(const Filter& f, Window in, double from_course, double cubic_turn, double cubic_residuals);
    bool on_track(std::size_t j);
    double with_arcs(std::size_t i, double rate, double spread, double heading);
    const Arc& arc_at(std::size_t k, double heading, double rate);
    void settle(std::int64_t until_ms);

    // A sample of a window whose course has a glitch: its time from the
    // fix, its weight (0 once left out) and its course from the fix's, radians.
    struct Point {
        double dt, w, value;
    };
    // The samples still in reach, oldest first: a vector that drops its
    // front in blocks (a deque keeps only a few samples of this size per
    // block, and every fix's windows index it dozens of times).
    class Samples {
    public:
        Sample& operator[](std::size_t k) { return v_[head_ + k]; }
        const Sample& operator[](std::size_t k) const { return v_[head_ + k]; }
        std::size_t size() const { return v_.size() - head_; }
        bool empty() const { return size() == 0; }
        const Sample& front() const { return v_[head_]; }
        const Sample& back() const { return v_.back(); }
        std::vector<Sample>::iterator begin() { return v_.begin() + static_cast<std::ptrdiff_t>(head_); }
        std::vector<Sample>::reverse_iterator rbegin() { return v_.rbegin(); }
        std::vector<Sample>::reverse_iterator rend() { return v_.rend() - static_cast<std::ptrdiff_t>(head_); }
        void push_back(const Sample& s) { v_.push_back(s); }
        void pop_front() {
            if (++head_ >= 4096 && 2 * head_ >= v_.size()) {
                v_.erase(v_.begin(), v_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
        }
        void clear() {
            v_.clear();
            head_ = 0;
        }

    private:
        std::vector<Sample> v_;
        std::size_t head_ = 0;
    };
    Samples samples_;
    std::vector<Point> points_;  // kept for reuse
    std::vector<double> hinge_rhs_;  // likewise
    std::vector<PathPoint> path_;  // likewise
    // The spline's nodes: samples, times from the fix, courses.
    std::vector<std::size_t> nodes_;
    std::vector<double> node_t_, node_course_;
    std::array<Filter, 4> filters_;
    std::size_t next_filter_ = 0;  // the one to make anew next
    std::size_t next_ = 0;  // the first sample without its value
    LeanCount count_;
    std::vector<LateralValue> values_;
};

}  // namespace plenvix
