/*
 * Moves a rider along an endless chain of random straights and curves and derives from that what a
 * receiver would report. advance() cuts its time into substeps; step() moves the true position,
 * speed and altitude, and advance() then updates the receiver's errors and reported values. fix()
 * adds the errors to the true state and draws nothing, so repeated calls agree. One random source
 * feeds everything, so another draw, or another order of draws, changes the rest of the ride. For
 * the same reason 1 Hz and 10 Hz rides from one seed differ.
 */
#include "synth_ride.h"

#include <algorithm>
#include <cmath>

namespace plenvix::synth {
namespace {
constexpr double pi = 3.141592653589793;
constexpr double metres_per_degree = 6371000.0 * pi / 180.0;
constexpr double substep = 0.1;      // integration step, seconds: curves stay round at 1 Hz too
constexpr double accel_max = 2.2;    // m/s^2
constexpr double brake_max = 3.2;    // m/s^2
constexpr double brake_plan = 2.4;   // what the rider plans with: a margin below the maximum
constexpr double home_radius_m = 25000;  // beyond this, curves turn back towards the start

// From km/h to m/s: 100 becomes about 27.8.
double kmh(double v) { return v / 3.6; }

// Ornstein-Uhlenbeck step: mean-reverting wander with stationary deviation sigma.
double wander(Random& rnd, double x, double sigma, double tau, double h) {
    double keep = std::exp(-h / tau);
    // The noise makes up just the variance that the decay takes away, so the spread stays sigma
    // for whatever step h. With sigma 0.8, tau 30 and h 0.1, keep is about 0.9967 and the noise
    // deviation about 0.065.
    return x * keep + rnd.normal(sigma * std::sqrt(1.0 - keep * keep));
}
}  // namespace

Ride::Ride(std::uint64_t seed, const RideStart& start)
    : rnd_(seed), start_(start), altitude_(start.altitude), next_stop_at_(start.first_stop_s) {
    heading_ = rnd_.uniform(0, 2 * pi);
    current_ = make_segment();
    // One segment is always drawn ahead, so that step() can brake for it.
    upcoming_ = make_segment();
    reported_course_ = heading_ * 180 / pi;
}

Ride::Segment Ride::make_segment() {
    // The segment that draws a new road isn't counted in road_left_: a draw of 4 gives 5 segments
    // on that road.
    if (road_left_-- <= 0) {  // a new kind of road: town, country road, fast road
        static constexpr double roads[] = {50, 70, 100, 100, 130};
        road_speed_ = kmh(roads[static_cast<int>(rnd_.uniform(0, 5))] * rnd_.uniform(0.85, 1.1));
        road_left_ = static_cast<int>(rnd_.uniform(4, 14));
        grade_target_ = rnd_.uniform(-0.08, 0.08);
    }
    Segment s{};
    // Copied into the segment because road_speed_ may already belong to the next road while this
    // segment is still being ridden.
    s.cruise = road_speed_;
    s.lateral = rnd_.uniform(2.5, 4.5);
    s.curve = rnd_.chance(0.55);
    if (!s.curve) {
        s.length = rnd_.chance(0.15) ? rnd_.uniform(1500, 4000) : rnd_.uniform(120, 1200);
        return s;
    }
    double kind = rnd_.unit();
    if (kind < 0.15) {  // hairpin
        s.radius0 = rnd_.uniform(10, 30);
        s.total_angle = rnd_.uniform(120, 180) * pi / 180;
    } else if (kind < 0.6) {
        s.radius0 = rnd_.uniform(30, 150);
        s.total_angle = rnd_.uniform(20, 110) * pi / 180;
    } else {
        s.radius0 = rnd_.uniform(150, 700);
        s.total_angle = rnd_.uniform(10, 60) * pi / 180;
    }
    s.radius1 = s.radius0 * rnd_.uniform(0.6, 1.6);  // curves tighten or open up
    s.angle = s.total_angle;
    s.turn = rnd_.chance(0.5) ? 1 : -1;
    return s;
}

double Ride::radius_now(const Segment& s) const {
    double done = s.total_angle > 0 ? 1.0 - s.angle / s.total_angle : 0.0;
    // The radius changes evenly with the angle turned: from 100 m to 60 m it is 80 m halfway.
    return s.radius0 + (s.radius1 - s.radius0) * done;
}

double Ride::entry_speed(const Segment& s) const {
    if (!s.curve) return s.cruise;
    // From a = v²/r, taking the tighter end so that a narrowing curve is entered slowly enough:
    // 3.6 m/s² and 40 m allow 12 m/s.
    return std::min(s.cruise, std::sqrt(s.lateral * std::min(s.radius0, s.radius1)));
}

double Ride::remaining_m(const Segment& s) const {
    // Valid for current_ alone, as along_ belongs to it. In a curve it is an estimate, since the
    // radius still changes.
    return s.curve ? s.angle * radius_now(s) : s.length - along_;
}

void Ride::next_segment() {
    current_ = upcoming_;
    upcoming_ = make_segment();
    along_ = 0;
    if (current_.curve) {
        double away = std::hypot(north_m_, east_m_);
        if (away > home_radius_m) {  // keep long rides near home
            double home = std::atan2(-east_m_, -north_m_);
            // Brings the difference into -pi to pi, so the shorter way round is chosen: heading 10
            // degrees with home at 350 gives -20, a left turn.
            double diff = std::remainder(home - heading_, 2 * pi);
            current_.turn = diff >= 0 ? 1 : -1;
        }
    }
}

void Ride::step(double h) {
    clock_ += h;
    if (stop_left_ > 0) {
        stop_left_ -= h;
        return;
    }
    // Stops begin on straights. One that falls due in a curve waits for the next straight.
    if (clock_ >= next_stop_at_ && !current_.curve) stopping_ = true;

    double target = current_.curve ? std::min(current_.cruise, std::sqrt(current_.lateral * radius_now(current_)))
                                   : current_.cruise;
    double next = entry_speed(upcoming_);
    // Braking distance at the planned rate: from 20 to 10 m/s it is 300 / 4.8 = 62.5 m.
    if (speed_ > next && remaining_m(current_) <= (speed_ * speed_ - next * next) / (2 * brake_plan)) {
        target = std::min(target, next);
    }
    if (stopping_) target = 0;
    if (speed_ < target) {
        speed_ += std::min(accel_max * h, target - speed_);
    } else {
        speed_ -= std::min(brake_max * h, speed_ - target);
    }
    if (stopping_ && speed_ < 0.2) {
        speed_ = 0;
        stopping_ = false;
        stop_left_ = start_.stop_length_s > 0 ? start_.stop_length_s : rnd_.uniform(100, 160);
        // The standing time is added because clock_ runs on during a stop, and stop_every_s counts
        // riding alone.
        next_stop_at_ = clock_ + stop_left_ + start_.stop_every_s;
        return;
    }

    double ds = speed_ * h;
    if (current_.curve) {
        double turn = std::min(ds / radius_now(current_), current_.angle);
        heading_ += current_.turn * turn;
        current_.angle -= turn;
        if (current_.angle <= 0) next_segment();
    } else {
        along_ += ds;
        // A stopping rider stays on this straight even past its length, so a stop never ends up in
        // a curve.
        if (along_ >= current_.length && !stopping_) next_segment();
    }
    north_m_ += ds * std::cos(heading_);
    east_m_ += ds * std::sin(heading_);

    // The grade changes by at most 0.001 per metre: going from level to 0.08 takes 80 m.
    grade_ += std::clamp(grade_target_ - grade_, -0.001 * ds, 0.001 * ds);
    if ((altitude_ > 1500 && grade_target_ > 0) || (altitude_ < 150 && grade_target_ < 0)) grade_target_ = -grade_target_;
    altitude_ += grade_ * ds;
}

void Ride::advance(double seconds) {
    // Repeated subtraction leaves a tiny remainder; the 1e-9 limit keeps it from costing an extra
    // step with its own random draws.
    for (double left = seconds; left > 1e-9; left -= substep) {
        double h = std::min(substep, left);
        step(h);
        wander_n_ = wander(rnd_, wander_n_, 0.8, 30, h);
        wander_e_ = wander(rnd_, wander_e_, 0.8, 30, h);
        wander_alt_ = wander(rnd_, wander_alt_, 1.5, 40, h);
    }
    if (speed_ > 0.5) {
        reported_speed_kmh_ = std::max(0.0, speed_ * 3.6 + rnd_.normal(0.2));
        reported_course_ = std::fmod(heading_ * 180 / pi + rnd_.normal(0.3) + 720.0, 360.0);
    } else {  // standing: a little speed and a wandering course, as receivers do
        reported_speed_kmh_ = std::min(std::fabs(rnd_.normal(0.8)), 5.0);
        reported_course_ = std::fmod(reported_course_ + rnd_.normal(20) + 720.0, 360.0);
    }
    // Scaled by the time passed, so a change comes about every 100 s at either rate.
    if (rnd_.chance(0.01 * seconds)) satellites_ = std::clamp(satellites_ + (rnd_.chance(0.5) ? 1 : -1), 6, 11);
    hdop_noise_ = wander(rnd_, hdop_noise_, 0.05, 60, seconds);
}

Fix Ride::fix() const {
    double north = north_m_ + wander_n_;
    double east = east_m_ + wander_e_;
    double lat = start_.latitude + north / metres_per_degree;
    // A degree of longitude shrinks with the cosine of the latitude; at 60 degrees it is half as
    // long.
    double lon = start_.longitude + east / (metres_per_degree * std::cos(lat * pi / 180));
    // Fewer satellites give a worse value: before noise, 11 give 0.7 and 8 give 1.06.
    double hdop = std::max(0.6, 0.7 + (11 - satellites_) * 0.12 + hdop_noise_);
    return Fix{lat, lon, altitude_ + wander_alt_, reported_speed_kmh_, reported_course_, satellites_, hdop};
}

}  // namespace plenvix::synth
