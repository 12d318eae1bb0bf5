/*
 * Simulates a motor session on a closed circuit and the noisy position fixes a receiver would log
 * of it. make_circuit shapes a loop from straights and turns, simulate_session derives a speed
 * profile over the whole way and steps along it into a true path with one point per millisecond,
 * and the fixes are then sampled from that path. The index into x and y is therefore the time in
 * milliseconds, which crossings, path lengths and lean all rely on. Gates, crossings and the
 * receiver need the finished path, and one seeded generator feeds both riding and noise, so a seed
 * repeats a session.
 */
#include "support/track_session.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace plenvix::test {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double metres_per_degree = 111194.93;  // as ride_log places its metres
constexpr double ds = 0.25;                      // the circuit's and the speed profile's grid, metres
// The receiver: a slow drift of its position (its deviation per axis and
// time constant), white noise on each position, and on each velocity.
constexpr double drift_sd = 0.6 / 1.4142135623730951, drift_tau = 30.0, white_sd = 0.15, velocity_sd = 0.04;

// A piece of the circuit: a straight, or a turn with its curvature ramping
// in and out over `ramp` metres.
struct Piece {
    // A negative length marks a free straight, which curvature_of fills with l1 the first time and
    // l3 the second.
    double length = 0;  // straights
    // A positive angle turns right. A radius of 0 is what makes the piece a straight.
    double turn_deg = 0, radius = 0, ramp = 0;
};

struct Circuit {
    // x points east and y north, in metres; heading is in radians clockwise from north and runs on
    // past a full turn without wrapping, so neighbouring values can be interpolated.
    std::vector<double> x, y, heading, curvature;  // every ds from the start of the main straight
    double length = 0;
    double main_straight = 0;
};

// Curvature along the pieces, the two straights marked -1 taking the lengths given.
std::vector<double> curvature_of(const std::vector<Piece>& pieces, double l1, double l3, double& main) {
    std::vector<double> k;
    int straight = 0;
    for (const Piece& p : pieces) {
        if (p.radius == 0) {
            double len = p.length;
            if (len < 0) len = straight++ == 0 ? l1 : l3;
            // Only the first piece finds k empty, so the main straight has to stay first in the
            // list.
            if (k.empty()) main = len;
            // The length is rounded up to the next grid step, so a straight may come out up to
            // 0.25 m longer than asked.
            for (double s = 0; s < len; s += ds) k.push_back(0);
            continue;
        }
        const double k0 = (p.turn_deg > 0 ? 1 : -1) / p.radius;
        // Each ramp turns half as far as the same length at full curvature, so the two together
        // replace one ramp length of the arc. For 90 degrees at radius 60 with ramp 40: 94.25 - 40
        // = 54.25 m at full curvature, 134.25 m in all. The ramp must be shorter than the plain
        // arc.
        const double arc = std::fabs(p.turn_deg) * pi / 180 * p.radius - p.ramp;
        const int nr = static_cast<int>(std::lround(p.ramp / ds)), na = static_cast<int>(std::lround(arc / ds));
        for (int i = 0; i < nr; ++i) k.push_back(k0 * (i + 0.5) / nr);
        for (int i = 0; i < na; ++i) k.push_back(k0);
        for (int i = 0; i < nr; ++i) k.push_back(k0 * (nr - i - 0.5) / nr);
    }
    // The grid rounds the turns' lengths: scale them to a whole turn, so
    // that the heading closes too.
    double turned = 0;
    for (double kk : k) turned += kk * ds;
    // This works because the turn angles in the list add up to +360 degrees (90 + 60 + 150 - 40 +
    // 100); another sum would have its turns stretched to a full circle.
    for (double& kk : k) kk *= 2 * pi / turned;
    return k;
}

void integrate(const std::vector<double>& k, double h0, Circuit& c) {
    c.x.assign(1, 0.0);
    c.y.assign(1, 0.0);
    c.heading.assign(1, h0);
    c.curvature = k;
    double h = h0;
    for (double kk : k) {
        // The heading at the middle of the step sets its direction, which keeps the end point
        // accurate through the ramps. The position and heading lists end up one longer than k.
        const double mid = h + kk * ds / 2;
        c.x.push_back(c.x.back() + std::sin(mid) * ds);
        c.y.push_back(c.y.back() + std::cos(mid) * ds);
        h += kk * ds;
        c.heading.push_back(h);
    }
    // Repeats the first curvature at the end, so this list is as long as the others and the end of
    // the lap matches its start.
    c.curvature.push_back(k.empty() ? 0 : k.front());
    c.length = static_cast<double>(k.size()) * ds;
}

// Clockwise, as most circuits: the main straight east, a right-hander, a
// fast bend, a hairpin, a left and a right back onto the main straight.
// The main straight and the one after the fast bend take the lengths that
// close the loop.
Circuit make_circuit() {
    const std::vector<Piece> pieces = {
        {-1, 0, 0, 0},     {0, 90, 60, 40},  {250, 0, 0, 0}, {0, 60, 150, 60}, {-1, 0, 0, 0},
        {0, 150, 20, 25},  {1100, 0, 0, 0},   {0, -40, 90, 40}, {200, 0, 0, 0}, {0, 100, 70, 40},
    };
    double main = 0;
    Circuit c;
    // The end point is linear in the two free lengths: solve for closure.
    auto end_of = [&](double l1, double l3) {
        integrate(curvature_of(pieces, l1, l3, main), pi / 2, c);
        return std::pair<double, double>{c.x.back(), c.y.back()};
    };
    // 100 m is a whole number of grid steps, so rounding doesn't disturb the slopes taken from
    // these probes.
    const auto e0 = end_of(0, 0), e1 = end_of(100, 0), e3 = end_of(0, 100);
    const double ax = (e1.first - e0.first) / 100, ay = (e1.second - e0.second) / 100;
    const double bx = (e3.first - e0.first) / 100, by = (e3.second - e0.second) / 100;
    const double det = ax * by - ay * bx;
    // Cramer's rule for e0 + l1 * a + l3 * b = 0, with a and b the shift of the end per metre of
    // each free straight.
    const double l1 = (-e0.first * by + e0.second * bx) / det;
    const double l3 = (-ax * e0.second + ay * e0.first) / det;
    // simulate_session leans on the 900 m: from the line to the pit exit is then at least 0.35 *
    // 900 = 315 m, which leaves room for the box 150 m past the line and the 100 m ramp back out.
    if (l1 < 900 || l3 < 100) throw std::logic_error("the circuit does not close with straights of sane length");
    // Runs once more with the solution, since each call overwrites c and main, and the probes left
    // theirs there.
    end_of(l1, l3);
    c.main_straight = main;
    return c;
}

struct Along {
    double x, y, heading;
};
Along on_circuit(const Circuit& c, double s) {
    s = std::fmod(s, c.length);
    if (s < 0) s += c.length;
    const double g = s / ds;
    // The last cell is the highest allowed, so that i + 1 stays inside the lists.
    const std::size_t i = std::min(static_cast<std::size_t>(g), c.x.size() - 2);
    const double f = g - static_cast<double>(i);
    return {c.x[i] + f * (c.x[i + 1] - c.x[i]), c.y[i] + f * (c.y[i + 1] - c.y[i]),
            c.heading[i] + f * (c.heading[i + 1] - c.heading[i])};
}

// The lean at the true path's millisecond `i`: its speed times its rate of
// turn, from the chords 0.2 s before and after (long enough that the
// circuit's 0.25 m grid bends them by a negligible angle).
double true_lean(const TrackSession& s, std::size_t i) {
    constexpr std::size_t h = 200;
    // Near either end of the path one chord would reach outside it, so the lean there counts as 0.
    if (i < h || i + h >= s.x.size()) return 0;
    const double ax = s.x[i] - s.x[i - h], ay = s.y[i] - s.y[i - h];
    const double bx = s.x[i + h] - s.x[i], by = s.y[i + h] - s.y[i];
    const double chords = std::hypot(ax, ay) * std::hypot(bx, by);
    if (chords < 1e-6) return 0;  // standing
    const double turned = std::atan2(ax * by - ay * bx, ax * bx + ay * by);  // + counter-clockwise
    const double v = std::hypot(s.x[i + h] - s.x[i - h], s.y[i + h] - s.y[i - h]) / (2 * h * 0.001);
    // The sign is turned round so that a right-hander leans positive. At 20 m/s with 0.1 rad
    // turned between the chords, the rate is 0.1 / 0.2 = 0.5 rad/s, and atan(20 * 0.5 / 9.81) is
    // about 45.5 degrees.
    return std::atan(v * -turned / (h * 0.001) / 9.81) * 180 / pi;
}

}  // namespace

std::vector<double> TrackSession::true_crossings(const SessionGate& g) const {
    const double gx = (g.east - east0) * metres_per_degree * std::cos(north0 * pi / 180);
    const double gy = (g.north - north0) * metres_per_degree;
    const double ux = std::sin(g.bearing * pi / 180), uy = std::cos(g.bearing * pi / 180);
    std::vector<double> out;
    double pa = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // a is the distance past the gate along its bearing, negative before it; w is the distance
        // to the side, positive to the right.
        const double a = (x[i] - gx) * ux + (y[i] - gy) * uy;
        const double w = (x[i] - gx) * uy - (y[i] - gy) * ux;
        // Only a passage from behind to ahead within 20 m of the gate's centre counts; riding back
        // over it doesn't. The time is interpolated between the two points: a going from -0.03 to
        // 0.01 at i = 5000 gives 5000 - 0.25 ms, or 4.99975 s.
        if (i > 0 && pa < 0 && a >= 0 && std::fabs(w) <= 20) out.push_back((static_cast<double>(i) - a / (a - pa)) / 1000);
        pa = a;
    }
    return out;
}

namespace {
// An interval includes its start but not its end, so each crossing falls to exactly one of the two
// sides.
std::vector<double> crossings_where(const TrackSession& session, const SessionGate& g, bool in_pit_lane) {
    std::vector<double> out;
    for (double t : session.true_crossings(g)) {
        const bool in = std::any_of(session.pit_lane_times.begin(), session.pit_lane_times.end(),
                                    [&](const std::pair<double, double>& p) { return t >= p.first && t < p.second; });
        if (in == in_pit_lane) out.push_back(t);
    }
    return out;
}
}  // namespace

double TrackSession::path_m(double from_t, double to_t) const {
    const auto at = [this](double t) {
        // Times before the start or after the end are clamped to the path's first or last point.
        return std::min(x.size() - 1, static_cast<std::size_t>(std::lround(std::max(t, 0.0) * 1000)));
    };
    double out = 0;
    for (std::size_t i = at(from_t) + 1; i <= at(to_t); ++i) out += std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    return out;
}

std::vector<RideFix> standing_receiver(const TrackSession& s, double from_t, double seconds, int hz,
                                       std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> normal(0, 1);
    // The drift is a first-order autoregression: phi is what is left of it after one sample, about
    // 0.967 at 1 Hz. The factor sqrt(1 - phi * phi) on the fresh noise keeps its deviation at
    // drift_sd whatever the rate.
    const double phi = std::exp(-1.0 / hz / drift_tau);
    double dx = drift_sd * normal(rng), dy = drift_sd * normal(rng);
    std::vector<RideFix> out;
    for (long k = 0; k < std::lround(seconds * hz); ++k) {
        dx = phi * dx + std::sqrt(1 - phi * phi) * drift_sd * normal(rng);
        dy = phi * dy + std::sqrt(1 - phi * phi) * drift_sd * normal(rng);
        RideFix f;
        f.t = from_t + static_cast<double>(k) / hz;
        f.x = s.x.back() + dx + white_sd * normal(rng);
        f.y = s.y.back() + dy + white_sd * normal(rng);
        const double vx = velocity_sd * normal(rng), vy = velocity_sd * normal(rng);
        f.kmh = std::hypot(vx, vy) * 3.6;
        // The velocity is noise alone here, so the course points anywhere, as with a receiver at
        // rest.
        f.course = std::fmod(std::atan2(vx, vy) * 180 / pi + 360, 360);
        f.alt = 350;
        out.push_back(f);
    }
    return out;
}

std::vector<double> TrackSession::pit_lane_crossings(const SessionGate& g) const { return crossings_where(*this, g, true); }
std::vector<double> TrackSession::racing_crossings(const SessionGate& g) const { return crossings_where(*this, g, false); }

TrackSession simulate_session(const SessionOptions& o) {
    const Circuit c = make_circuit();
    const double L = c.length;
    const double s_line = 0.45 * c.main_straight;
    const double pit_in = 0.12 * c.main_straight, pit_out = 0.8 * c.main_straight, pit_ramp = 100;
    const double s_box = s_line + 150;
    const double pit_kmh = o.pit_kmh;
    // Lap 0 is the out-lap, so the first timed lap starts at the line in lap 1. With 5 timed laps
    // the crossings in laps 1 to 6 bound them, and lap 7 holds the end.
    const int last_circuit_lap = o.timed_laps + 1;  // its line crossing ends the last timed lap

    // Pace, line and receiver noise draw from this generator in turn, so adding or removing a draw
    // changes everything after it for the same seed.
    std::mt19937_64 rng(o.seed);
    std::normal_distribution<double> normal(0, 1);
    std::uniform_real_distribution<double> uniform(0, 1);

    // Pace and line of every circuit lap: the out-lap, the timed laps, the in-lap.
    std::vector<double> pace, line_amp, line_phase;
    for (int lap = 0; lap <= last_circuit_lap + 1; ++lap) {
        pace.push_back(lap == 0 ? 0.8 : lap > last_circuit_lap ? 0.75 : 0.93 + 0.07 * uniform(rng));
        line_amp.push_back(0.5 + uniform(rng));
        line_phase.push_back(2 * pi * uniform(rng));
    }
    auto in_pit = [&](double u) {
        const int lap = static_cast<int>(std::floor(u / L));
        const double s = u - lap * L;
        const bool pit_lap = (o.pit_lap > 0 && lap == o.pit_lap) || lap == 0 || (o.pit_end && lap == last_circuit_lap + 1);
        return pit_lap && s >= pit_in && s <= pit_out;
    };
    auto pit_offset = [&](double u) {
        if (!in_pit(u)) return 0.0;
        const double s = std::fmod(u, L);
        // r rises from 0 to 1 over the first 100 m of the pit lane and falls again over the last.
        // The cosine turns it into a smooth sideways move: 50 m in, r is 0.5 and the offset is
        // half of pit_beside_m.
        const double r = std::min({1.0, (s - pit_in) / pit_ramp, (pit_out - s) / pit_ramp});
        return o.pit_beside_m * (0.5 - 0.5 * std::cos(pi * r));
    };

    // The speed profile over the whole session's way.
    const double u0 = o.pit_start ? s_line - 150 : s_box;
    const double u_end = (last_circuit_lap + 1) * L + (o.pit_end ? s_box : s_line - 1.0);
    enum class StopKind { start, pit, end };
    struct Stop {
        double u, hold_s;
        StopKind kind;
    };
    std::vector<Stop> stops = {{u0, 20.0, StopKind::start}};
    if (o.pit_lap > 0) stops.push_back({o.pit_lap * L + s_box, 40.0, StopKind::pit});
    stops.push_back({u_end, 30.0, StopKind::end});
    const std::size_t n = static_cast<std::size_t>((u_end - u0) / ds) + 2;
    // Holds squared speeds, because at constant acceleration they change linearly with distance.
    std::vector<double> v2(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = u0 + static_cast<double>(i) * ds;
        const int lap = std::min(static_cast<int>(std::floor(u / L)), static_cast<int>(pace.size()) - 1);
        const double s = u - lap * L;
        const double k = std::fabs(c.curvature[std::min(static_cast<std::size_t>(s / ds), c.curvature.size() - 1)]);
        double v = 80.0;
        // The cornering limit is 1.25 g of sideways acceleration times the lap's pace: radius 20
        // at pace 1 gives sqrt(1.25 * 9.81 * 20), about 15.7 m/s.
        if (k > 0) v = std::sqrt(1.25 * 9.81 * pace[lap] / k);
        if (in_pit(u)) v = std::min(v, pit_kmh / 3.6);
        v2[i] = v * v;
    }
    // The stops must be zeroed before the two passes below, which spread them into braking and
    // pulling away.
    for (const Stop& st : stops) v2[std::min(n - 1, static_cast<std::size_t>(std::lround((st.u - u0) / ds)))] = 0;
    v2[n - 1] = 0;
    auto pace_at = [&](std::size_t i) {
        const int lap = static_cast<int>(std::floor((u0 + static_cast<double>(i) * ds) / L));
        return pace[std::min(static_cast<std::size_t>(lap), pace.size() - 1)];
    };
    for (std::size_t i = 1; i < n; ++i) {
        const double v = std::sqrt(v2[i - 1]);
        // Up to 50 m/s the 7 m/s² limit holds, above it 350 / v. Drag eats up the drive near 66
        // m/s, so the 80 m/s cap above isn't reached by accelerating from rest.
        const double a = (std::min(7.0, 350.0 / std::max(v, 1.0)) - 0.0012 * v * v) * pace_at(i);
        v2[i] = std::min(v2[i], v2[i - 1] + 2 * std::max(a, 0.0) * ds);
    }
    // The backward pass limits braking to 9.5 m/s² times the pace. It lowers a point only where
    // the next one is slower, so the acceleration limits of the forward pass still hold.
    for (std::size_t i = n - 1; i-- > 0;) v2[i] = std::min(v2[i], v2[i + 1] + 2 * 9.5 * pace_at(i) * ds);

    auto speed = [&](double u) {
        const double g = (u - u0) / ds;
        const std::size_t i = std::min(static_cast<std::size_t>(std::max(g, 0.0)), n - 2);
        const double f = std::clamp(g - static_cast<double>(i), 0.0, 1.0);
        return std::sqrt(std::max(0.0, v2[i] + f * (v2[i + 1] - v2[i])));
    };
    auto place = [&](double u, double& px, double& py) {
        const int lap = static_cast<int>(std::floor(u / L));
        const double s = u - lap * L;
        const Along a = on_circuit(c, s);
        const double lp = static_cast<std::size_t>(lap) < pace.size() ? line_amp[lap] : 0;
        const double ph = static_cast<std::size_t>(lap) < pace.size() ? line_phase[lap] : 0;
        // The squared sine is 0 at both ends of a lap, so the path doesn't jump where the next
        // lap's amplitude and phase take over.
        const double off = lp * std::pow(std::sin(pi * s / L), 2) * std::sin(6 * pi * s / L + ph) + pit_offset(u);
        // A positive offset lies to the right of the heading.
        px = a.x + off * std::cos(a.heading);
        py = a.y - off * std::sin(a.heading);
    };

    TrackSession out;
    out.circuit_length_m = L;
    // The true path, every millisecond.
    double u = u0;
    std::size_t next_stop = 0;
    double hold = 0;
    for (;;) {
        double px, py;
        place(u, px, py);
        // Every turn of the loop adds one point, standing or moving; this is what keeps index and
        // milliseconds the same.
        out.x.push_back(px);
        out.y.push_back(py);
        if (hold > 0) {
            hold -= 0.001;
            if (hold <= 0) {
                if (next_stop == stops.size()) break;
                // The profile is 0 at the stop itself, so without this nudge the rider would never
                // leave it.
                u += 0.05;
            }
            continue;
        }
        // Catches the rider 5 cm early, where the profile is still above 0, and sets him exactly
        // on the stop. The start is the first stop, so the session opens with its 20 s hold.
        if (next_stop < stops.size() && u >= stops[next_stop].u - 0.05) {
            u = stops[next_stop].u;
            hold = stops[next_stop].hold_s;
            const double at = static_cast<double>(out.x.size() - 1) / 1000;
            if (stops[next_stop].kind == StopKind::pit) out.pit_stop_t = at;
            if (stops[next_stop].kind == StopKind::end) out.final_stop_t = at;
            ++next_stop;
            continue;
        }
        // Midpoint step of du/dt = v(u).
        const double mid = u + speed(u) * 0.0005;
        u += speed(mid) * 0.001;
        const double now = static_cast<double>(out.x.size()) / 1000;
        // A new interval opens unless the last one reaches up to this step. Standing doesn't get
        // here, so a halt at the box divides one visit into two intervals.
        if (in_pit(u) && (out.pit_lane_times.empty() || out.pit_lane_times.back().second < now - 0.0015))
            out.pit_lane_times.push_back({now, now});
        if (in_pit(u)) out.pit_lane_times.back().second = now + 0.001;
    }

    auto to_gate = [&](double s, double heading_rad) {
        const Along a = on_circuit(c, s);
        SessionGate g;
        // The inverse of the projection in true_crossings; both must use the same scale and the
        // cosine of north0, or the gates shift against the path.
        g.north = out.north0 + a.y / metres_per_degree;
        g.east = out.east0 + a.x / (metres_per_degree * std::cos(out.north0 * pi / 180));
        g.bearing = std::fmod(heading_rad * 180 / pi + 720, 360);
        return g;
    };
    out.finish = to_gate(s_line, on_circuit(c, s_line).heading);
    // Lines where the second lap passes at 100 to 140 km/h, well apart.
    double last_s = s_line + 300;
    for (double s = last_s; s < L - 300 && out.fast_sectors.size() < 2; s += 5) {
        const double v = speed(2 * L + s) * 3.6;
        // With last_s starting 300 m past the line, the first sector lies at least 900 m after it.
        // Fewer than two are found if the speeds don't fit.
        if (v >= 100 && v <= 140 && s - last_s >= 600) {
            out.fast_sectors.push_back(to_gate(s, on_circuit(c, s).heading));
            last_s = s;
        }
    }
    out.laps = o.timed_laps;
    out.pit_lap = o.pit_lap;

    // The receiver.
    out.format.minute_decimals = o.hz == 1 ? 4 : 5;
    out.format.speed_decimals = 3;
    out.format.course_decimals = 1;
    const std::vector<double> line_at = out.racing_crossings(out.finish);
    // Indexes the crossings made outside the pit lane, so one made in it takes no place in the
    // count. at() throws if there are too few.
    auto crossing_starting = [&](int lap) { return line_at.at(static_cast<std::size_t>(lap - 1)); };
    const double dropout_at = o.dropout_lap > 0 ? crossing_starting(o.dropout_lap) : -1;
    const double jump_at = o.jump_lap > 0 ? crossing_starting(o.jump_lap) : -1;
    const double sd = drift_sd, tau = drift_tau, sw = white_sd, sv = velocity_sd;
    const int compute_hz = o.compute_hz > 0 ? o.compute_hz : o.hz;
    if (compute_hz % o.hz != 0) throw std::logic_error("compute_hz is no multiple of hz");
    const double phi = std::exp(-1.0 / compute_hz / tau);
    double dx = o.noise ? sd * normal(rng) : 0, dy = o.noise ? sd * normal(rng) : 0;
    // Leaves out the last point, since the velocity below reads i + 1.
    const double last_t = static_cast<double>(out.x.size() - 2) / 1000;
    bool jumped = false;
    for (long k = 0;; ++k) {
        const double t = static_cast<double>(k) / compute_hz;
        if (t > last_t) break;
        const std::size_t i = static_cast<std::size_t>(std::lround(t * 1000));
        double vx = (out.x[i + 1] - out.x[i > 0 ? i - 1 : i]) / (i > 0 ? 0.002 : 0.001);
        double vy = (out.y[i + 1] - out.y[i > 0 ? i - 1 : i]) / (i > 0 ? 0.002 : 0.001);
        RideFix f;
        f.t = t;
        f.x = out.x[i];
        f.y = out.y[i];
        f.alt = 350;
        if (o.noise) {
            dx = phi * dx + std::sqrt(1 - phi * phi) * sd * normal(rng);
            dy = phi * dy + std::sqrt(1 - phi * phi) * sd * normal(rng);
            f.x += dx + sw * normal(rng);
            f.y += dy + sw * normal(rng);
            vx += sv * normal(rng);
            vy += sv * normal(rng);
        }
        // Skipped only after the noise is drawn, so sessions with the same compute_hz and seed
        // share their noise whatever hz is: with 10 and 1, every tenth sample is kept and equals
        // the one of the 10 Hz session.
        if (k % (compute_hz / o.hz) != 0) continue;
        // Standing 1 m short of the line at the end, the receiver's position
        // wanders back and forth across it; its Doppler speed stays near 0.
        if (out.final_stop_t > 0 && t >= out.final_stop_t) {
            const double wander = 1.6 * std::sin(2 * pi * (t - out.final_stop_t) / 12);
            f.x += wander * std::sin(out.finish.bearing * pi / 180);
            f.y += wander * std::cos(out.finish.bearing * pi / 180);
        }
        f.kmh = std::hypot(vx, vy) * 3.6;
        f.course = std::fmod(std::atan2(vx, vy) * 180 / pi + 360, 360);
        // Drops the fixes on both sides of the crossing: 4 s around a crossing at 100 s removes
        // those between 98 and 102 s.
        if (dropout_at >= 0 && std::fabs(t - dropout_at) < o.dropout_s / 2) continue;
        // Picks the one fix within the last sampling interval before the crossing and throws it 30
        // m ahead along its velocity.
        if (!jumped && jump_at >= 0 && t > jump_at - 1.0 / o.hz && t < jump_at) {
            const double v = std::hypot(vx, vy);
            f.x += 30 * vx / v;
            f.y += 30 * vy / v;
            jumped = true;
        }
        out.fixes.push_back(f);
        // Pushed together with the fix, so both lists share their index; the lean comes from the
        // true path and carries no noise.
        out.lean.push_back(true_lean(out, i));
    }
    return out;
}

std::string day_log(const std::vector<TrackSession>& sessions, double paddock_s) {
    std::vector<RideFix> day;
    double offset = 0;
    for (const TrackSession& s : sessions) {
        for (RideFix f : s.fixes) {
            f.t += offset;
            day.push_back(f);
        }
        // The next session's clock starts paddock_s after the last fix: one ending at 600 s with a
        // 900 s break puts the next at 1500 s. The first session needs at least one fix.
        offset = day.back().t + paddock_s;
    }
    // The first session's origin and format serve for the whole day, so the sessions must share
    // them.
    return ride_log(day, sessions.front().north0, sessions.front().east0, sessions.front().format);
}

}  // namespace plenvix::test
