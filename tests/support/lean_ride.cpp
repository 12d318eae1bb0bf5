#include "support/lean_ride.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace plenvix::test {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double g = 9.81;
constexpr double step_s = 0.001;  // integration step: every rate samples the same path

// The receiver's noise: a slow drift of the position plus white noise, and
// the Doppler velocity's own small white noise (per axis).
constexpr double drift_m = 0.5, drift_tau_s = 60, white_m = 0.1, velocity_noise = 0.05;

constexpr double accelerate = 2.5, brake = 5.0;  // m/s^2

enum class Kind { stand, walk, straight, curve };

struct Leg {
    Kind kind;
    double length;  // metres (stand, walk: seconds)
    double cruise;  // straight: m/s at most; walk: its pace
    double radius, ramp, turn;  // curve: tightest radius, clothoid length, angle (radians, + right)
    double lean_deg;            // curve: the lean its speed gives at the tightest radius
};

double curve_speed(const Leg& c) { return std::sqrt(g * std::tan(c.lean_deg * pi / 180) * c.radius); }

Leg curve(double radius, double lean_deg, double turn_deg, double ramp) {
    return {Kind::curve, 0, 0, radius, ramp, turn_deg * pi / 180, lean_deg};
}
Leg straight(double length, double kmh) { return {Kind::straight, length, kmh / 3.6, 0, 0, 0, 0}; }

// Curves of 35 to 120 m at 50 to 120 km/h, up to 33 degrees of lean, left
// and right, an S-bend, after a stop and a stretch at walking pace.
std::vector<Leg> plan() {
    std::vector<Leg> legs = {
        {Kind::stand, 20, 0, 0, 0, 0, 0},
        {Kind::walk, 60, 1.3, 0, 0, 0, 0},
        straight(300, 90),   curve(35, 33, 90, 20),   straight(400, 110), curve(50, 30, -70, 25),
        straight(350, 100),  curve(70, 33, 120, 30),  straight(500, 120), curve(90, 28, -60, 35),
        straight(300, 100),  curve(120, 33, 45, 40),  straight(250, 80),  curve(45, 25, -150, 20),
        straight(400, 100),  curve(60, 32, 80, 25),   curve(60, 32, -80, 25), straight(300, 110),
        curve(100, 20, -30, 40), straight(250, 60),
        {Kind::stand, 10, 0, 0, 0, 0, 0},
    };
    return legs;
}

// Curvature (1/m, + right) at `s` metres into a curve: up a clothoid,
// held, and down another.
double curvature(const Leg& c, double s) {
    const double k = (c.turn > 0 ? 1 : -1) / c.radius;
    const double held = std::max(0.0, std::fabs(c.turn) * c.radius - c.ramp);
    const double length = 2 * c.ramp + held;
    if (s < c.ramp) return k * s / c.ramp;
    if (s < c.ramp + held) return k;
    return std::max(0.0, (length - s) / c.ramp) * k;
}
double curve_length(const Leg& c) { return 2 * c.ramp + std::max(0.0, std::fabs(c.turn) * c.radius - c.ramp); }

// The speed the next leg starts at.
double entry_speed(const std::vector<Leg>& legs, size_t i) {
    for (; i < legs.size(); ++i) {
        if (legs[i].kind == Kind::curve) return curve_speed(legs[i]);
        if (legs[i].kind == Kind::stand) return 0;
    }
    return 0;
}

}  // namespace

LeanRide simulate_lean_ride(const LeanRideOptions& o) {
    LeanRide ride;
    if (o.hz == 1) {
        ride.format = {4, 2, 1, o.course_empty};  // an older receiver's coarser texts
    } else {
        ride.format = {5, 3, 2, o.course_empty};
    }
    std::mt19937_64 rnd(o.seed * 1000 + static_cast<std::uint64_t>(o.hz));
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    const std::vector<Leg> legs = plan();
    const long long every = 1000 / o.hz;  // steps between fixes
    double x = 0, y = 0, heading = 0.3, v = 0, drift_x = 0, drift_y = 0;
    long long step = 0;
    const double keep = std::exp(-1.0 / o.hz / drift_tau_s);
    const double refresh = drift_m * std::sqrt(1 - keep * keep);
    // Outage seconds, when asked for: in the middle of the third curve.
    const double outage_from = 172, outage_to = 176;

    for (size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        const double v_in = v;
        const double v_out = entry_speed(legs, i + 1);
        const double length = leg.kind == Kind::curve ? curve_length(leg) : leg.length;
        for (double s = 0; s < length;) {
            double k = 0;
            if (leg.kind == Kind::stand) {
                v = 0;
            } else if (leg.kind == Kind::walk) {
                v = leg.cruise;
                k = std::sin(2 * pi * s * v / 60) / 12;  // gentle wandering, radii from 12 m
            } else if (leg.kind == Kind::straight) {
                const double left = length - s;
                v = std::min({leg.cruise, std::sqrt(v_in * v_in + 2 * accelerate * s),
                              std::sqrt(v_out * v_out + 2 * brake * left)});
                if (v_out == 0 && left < 0.05) break;
            } else {
                v = curve_speed(leg);
                k = curvature(leg, s);
            }
            if (step % every == 0) {
                const double t = step * step_s;
                drift_x = drift_x * keep + refresh * normal(rnd);
                drift_y = drift_y * keep + refresh * normal(rnd);
                const double ve = v * std::sin(heading) + velocity_noise * normal(rnd);
                const double vn = v * std::cos(heading) + velocity_noise * normal(rnd);
                double course = std::atan2(ve, vn) * 180 / pi;
                if (course < 0) course += 360;
                const bool lost = o.gaps && ((t >= outage_from && t < outage_to) || unit(rnd) < 0.03);
                if (!lost) {
                    ride.fixes.push_back({t, x + drift_x + white_m * normal(rnd), y + drift_y + white_m * normal(rnd),
                                          std::hypot(ve, vn) * 3.6, 250.0, course});
                    ride.kmh.push_back(v * 3.6);
                    ride.lean.push_back(std::atan(v * v * k / g) * 180 / pi);
                }
            }
            ++step;
            heading += v * k * step_s;
            x += v * std::sin(heading) * step_s;
            y += v * std::cos(heading) * step_s;
            const bool timed = leg.kind == Kind::stand || leg.kind == Kind::walk;
            s += timed ? step_s : v * step_s;
        }
    }
    return ride;
}

}  // namespace plenvix::test
