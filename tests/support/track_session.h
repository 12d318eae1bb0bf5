#pragma once
// A track day session, simulated: a closed circuit of straights, fast bends
// and a hairpin whose curvature ramps in and out, ridden at a speed that
// grip, braking and acceleration allow, lap after lap at a different pace
// and on a slightly different line; with a pit lane beside the main straight
// that crosses the line. The true path is kept at fine time steps, so the
// true instant at which it crosses any line is known. The receiver reports
// it as real ones do: a slow drift of its position plus white noise, Doppler
// speed and course with noise of their own, and the resolution of its texts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/ride_log.h"

namespace plenvix::test {

struct SessionOptions {
    int hz = 10;
    // The rate at which the receiver works out its fixes, a multiple of hz
    // (0: hz); the log holds every (compute_hz / hz)-th of them. Two logs of
    // one seed at different rates then share their noise: the slower one's
    // fixes are among the faster one's.
    int compute_hz = 0;
    bool noise = true;         // without: the printing's resolution alone
    std::uint64_t seed = 7;
    int timed_laps = 8;        // laps between the out-lap and the in-lap, the pit lap among them
    int pit_lap = 4;           // the lap (1-based) whose start crosses the line in the pit lane
    int dropout_lap = 2;       // the lap that starts with a dropout across the line (0: none)
    double dropout_s = 3;
    int jump_lap = 6;          // the lap that starts with a fix thrown 30 m along the track across the line (0: none)
    double pit_beside_m = 15;  // how far beside the racing line the pit lane passes the line
    double pit_kmh = 60;       // the pit lane's limit
    // The session starts in a pit box short of the line, so that its pit
    // exit crosses the line (otherwise the box lies beyond it).
    bool pit_start = false;
    // The in-lap goes through the pit lane across the line to a box beyond
    // it (otherwise it ends standing 1 m short of the line on the track).
    bool pit_end = false;
};

// A line across the circuit at `along_m` metres from the start of the
// circuit's way, across its direction there.
struct SessionGate {
    double north, east, bearing;
};

struct TrackSession {
    std::vector<RideFix> fixes;
    // The true lean at each fix, degrees, positive to the right: the angle
    // at which gravity balances the true path's lateral acceleration there.
    std::vector<double> lean;
    LogFormat format;
    double north0 = 47.0, east0 = 15.4;  // the place of the circuit's origin
    // The true path every millisecond from t = 0, metres east and north.
    std::vector<double> x, y;
    double circuit_length_m = 0;
    SessionGate finish;  // the start/finish line of the simulation, on the main straight
    // Lines across the circuit where the laps pass at 100 to 140 km/h.
    std::vector<SessionGate> fast_sectors;
    int laps = 0;        // timed laps a correct timer finds
    int pit_lap = 0;     // which of them holds the stop (0: none); the lap before it ends in the pit lane
    double pit_stop_t = 0;    // when the stop at the pit box begins
    double final_stop_t = 0;  // when the stop short of the line at the end begins
    // The true instants at which the path crosses a line in its direction.
    std::vector<double> true_crossings(const SessionGate& g) const;
    // When the path runs in the pit lane: [entry, exit) instants.
    std::vector<std::pair<double, double>> pit_lane_times;
    // The true crossings of a line in the pit lane, and those on the track.
    std::vector<double> pit_lane_crossings(const SessionGate& g) const;
    std::vector<double> racing_crossings(const SessionGate& g) const;
    // The true path's length from one instant to another, metres.
    double path_m(double from_t, double to_t) const;
    std::string log() const { return ride_log(fixes, north0, east0, format); }
};

TrackSession simulate_session(const SessionOptions& options);

// A track day in one log: `sessions` one after another (on the circuit of
// the first), the logger off for `paddock_s` between them.
std::string day_log(const std::vector<TrackSession>& sessions, double paddock_s = 3600);

// The receiver standing where `session` ended (in the paddock), `hz` fixes a
// second for `seconds` from `from_t`: its position drifting and noisy as in
// the session, its Doppler speed a few hundredths of a metre a second.
std::vector<RideFix> standing_receiver(const TrackSession& session, double from_t, double seconds, int hz,
                                       std::uint64_t seed);

}  // namespace plenvix::test
