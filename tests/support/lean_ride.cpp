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
struct Noise {
    double drift_m, drift_tau_s, white_m, velocity;
};
Noise noise_of(Receiver r) {
    return r == Receiver::calm ? Noise{0.5, 60, 0.1, 0.05} : Noise{0.6, 40, 0.15, 0.06};
}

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

Leg stand(double seconds) { return {Kind::stand, seconds, 0, 0, 0, 0, 0}; }
Leg walk(double seconds) { return {Kind::walk, seconds, 1.3, 0, 0, 0, 0}; }

// Curves of 35 to 120 m at 50 to 120 km/h, up to 33 degrees of lean, left
// and right, an S-bend, after a stop and a stretch at walking pace.
std::vector<Leg> tour() {
    std::vector<Leg> legs = {
        stand(20), walk(60),
        straight(300, 90),   curve(35, 33, 90, 20),   straight(400, 110), curve(50, 30, -70, 25),
        straight(350, 100),  curve(70, 33, 120, 30),  straight(500, 120), curve(90, 28, -60, 35),
        straight(300, 100),  curve(120, 33, 45, 40),  straight(250, 80),  curve(45, 25, -150, 20),
        straight(400, 100),  curve(60, 32, 80, 25),   curve(60, 32, -80, 25), straight(300, 110),
        curve(100, 20, -30, 40), straight(250, 60), stand(10),
    };
    return legs;
}

// A circuit of the same radii, short straights, every curve at 33 degrees
// and every curvature ramp 25 m long, two curves that run into each other
// the same way and two S-bends.
std::vector<Leg> circuit() {
    constexpr double r = 25, lean = 33;
    return {
        stand(10),
        straight(200, 100), curve(35, lean, 90, r),  straight(150, 100), curve(50, lean, -70, r),
        straight(200, 110), curve(70, lean, 120, r), straight(250, 120), curve(90, lean, -60, r),
        straight(150, 100), curve(120, lean, 45, r), straight(120, 90),  curve(45, lean, -150, r),
        straight(200, 110), curve(60, lean, 80, r),  curve(60, lean, -80, r), straight(150, 120),
        curve(40, lean, 70, r), curve(40, lean, 50, r), straight(200, 110), curve(100, lean, -90, r),
        curve(100, lean, 60, r), straight(150, 90), curve(55, lean, -110, r), straight(100, 80),
        curve(80, lean, 100, r), straight(200, 60), stand(10),
    };
}

// Corners of 12 to 20 m at 20 to 40 km/h with short ramps, a stop at the
// lights, and a walk between two stops.
std::vector<Leg> town() {
    return {
        stand(10),
        straight(150, 50), curve(15, 25, 90, 8),  straight(120, 50), curve(12, 22, -90, 6),
        straight(200, 50), curve(20, 28, 90, 10), straight(80, 40),  curve(14, 24, -90, 7),
        straight(100, 50), stand(8),              straight(150, 50), curve(18, 26, -120, 9),
        straight(120, 45), curve(16, 25, 60, 8),  straight(60, 30),  stand(5),
        walk(60),          stand(5),              straight(150, 50), curve(12, 20, 90, 6),
        straight(100, 50), curve(20, 30, -90, 10), curve(20, 30, 90, 10), straight(200, 50), stand(10),
    };
}

std::vector<Leg> plan(Road road) {
    switch (road) {
    case Road::circuit: return circuit();
    case Road::town: return town();
    default: return tour();
    }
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
    if (o.receiver == Receiver::noisy) {
        ride.format = {5, 3, 1, o.course_empty};
    } else if (o.hz == 1) {
        ride.format = {4, 2, 1, o.course_empty};  // an older receiver's coarser texts
    } else {
        ride.format = {5, 3, 2, o.course_empty};
    }
    const Noise noise = noise_of(o.receiver);
    std::mt19937_64 rnd(o.seed * 1000 + static_cast<std::uint64_t>(o.hz));
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    const std::vector<Leg> legs = plan(o.road);
    const long long every = 1000 / o.hz;  // steps between fixes
    double x = 0, y = 0, heading = 0.3, v = 0, drift_x = 0, drift_y = 0;
    if (o.receiver == Receiver::noisy) {
        // Drifting from the start, as a receiver that was switched on a while ago.
        drift_x = noise.drift_m * normal(rnd);
        drift_y = noise.drift_m * normal(rnd);
    }
    long long step = 0;
    const double keep = std::exp(-1.0 / o.hz / noise.drift_tau_s);
    const double refresh = noise.drift_m * std::sqrt(1 - keep * keep);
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
                // From a standstill at 0.1 m/s, or the ride would never start.
                const double left = length - s;
                v = std::min({leg.cruise, std::sqrt(std::max(v_in * v_in, 0.01) + 2 * accelerate * s),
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
                const double ve = v * std::sin(heading) + noise.velocity * normal(rnd);
                const double vn = v * std::cos(heading) + noise.velocity * normal(rnd);
                double course = std::atan2(ve, vn) * 180 / pi;
                if (course < 0) course += 360;
                const bool lost = o.gaps && ((t >= outage_from && t < outage_to) || unit(rnd) < 0.03);
                if (!lost) {
                    ride.fixes.push_back({t, x + drift_x + noise.white_m * normal(rnd), y + drift_y + noise.white_m * normal(rnd),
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
