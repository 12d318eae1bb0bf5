#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/track_session.h"
#include "laps/lap_checks.h"
#include "laps/lap_fixes.h"
#include "laps/lap_texts.h"
#include "laps/laps.h"

using namespace plenvix;

namespace {

class LapSession : public test::ScratchDir {
protected:
    // The session's log, written and read as a run reads it.
    std::vector<LapFix> fixes_of(const test::TrackSession& session) {
        test::write_file(path("session.nmea"), session.log());
        test::RecordingHost host;
        return read_lap_fixes(path("session.nmea"), host);
    }
};

Gate gate_of(const test::SessionGate& g) { return {g.north, g.east, g.bearing}; }
test::SessionGate session_gate(const Gate& g) { return {g.north, g.east, g.bearing}; }

std::optional<double> first_after(const std::vector<double>& ts, double after, double before) {
    for (double t : ts)
        if (t > after && t < before) return t;
    return std::nullopt;
}

struct Errors {
    int timed = 0, true_timed = 0;
    bool kinds_right = true;
    int pit_lane_runden = 0;   // laps timed as a Runde that start or end in the pit lane
    double lap_ms = 0;         // the Runde laps
    double pit_ms = 0;         // the laps with the stop or through the pit lane
    double sector_ms = 0;      // every sector of every timed lap
    double theoretical_ms = 0;
};

// Compares the table with the true crossings of the very lines it used: the
// timed laps run from the first crossing on the track to the last, a pass
// through the pit lane between them ending one and starting the next.
Errors compare(const test::TrackSession& session, const LapTable& table) {
    Errors e;
    const test::SessionGate finish = session_gate(table.circuit.finish);
    const std::vector<double> racing = session.racing_crossings(finish), pit = session.pit_lane_crossings(finish);
    std::vector<double> line;
    for (double t : session.true_crossings(finish))
        if (!racing.empty() && t >= racing.front() && t <= racing.back()) line.push_back(t);
    auto in_pit_lane = [&](double t) { return std::find(pit.begin(), pit.end(), t) != pit.end(); };
    std::vector<std::vector<double>> sector_lines;
    for (const Gate& g : table.circuit.sectors) sector_lines.push_back(session.true_crossings(session_gate(g)));
    e.true_timed = static_cast<int>(line.size()) - 1;
    e.timed = table.timed();
    if (table.laps.empty() || table.laps.front().kind != LapKind::out || table.laps.back().kind != LapKind::in)
        e.kinds_right = false;
    if (e.timed != e.true_timed) return e;
    std::vector<std::optional<double>> best(table.circuit.sectors.size() + 1);
    for (const Lap& lap : table.laps) {
        if (lap.kind == LapKind::out || lap.kind == LapKind::in) continue;
        const std::size_t n = static_cast<std::size_t>(lap.number);
        const double t0 = line[n - 1], t1 = line[n];
        const bool pit_lane = in_pit_lane(t0) || in_pit_lane(t1);
        const bool box = pit_lane || (session.pit_stop_t > t0 && session.pit_stop_t < t1);
        if ((lap.kind == LapKind::pit) != box) e.kinds_right = false;
        if (pit_lane && lap.kind == LapKind::lap) ++e.pit_lane_runden;
        const double err = std::fabs(lap.time_s - (t1 - t0)) * 1000;
        (box ? e.pit_ms : e.lap_ms) = std::max(box ? e.pit_ms : e.lap_ms, err);
        std::vector<double> bounds{t0};
        for (const auto& ts : sector_lines) bounds.push_back(first_after(ts, bounds.back(), t1).value_or(t1));
        bounds.push_back(t1);
        for (std::size_t s = 0; s + 1 < bounds.size(); ++s) {
            const double truth = bounds[s + 1] - bounds[s];
            if (s >= lap.sectors.size() || !lap.sectors[s]) {
                e.sector_ms = 1e9;
                continue;
            }
            e.sector_ms = std::max(e.sector_ms, std::fabs(*lap.sectors[s] - truth) * 1000);
            if (!box && (!best[s] || truth < *best[s])) best[s] = truth;
        }
    }
    double truth_best = 0;
    for (const auto& b : best) truth_best += b.value_or(0);
    e.theoretical_ms = table.theoretical_best ? std::fabs(*table.theoretical_best - truth_best) * 1000 : 1e9;
    return e;
}

}  // namespace

// Sessions with a known truth, logged at the rates riders' loggers have,
// with and without a receiver's noise; each holds a 20 s stand before the
// out-lap, a pit lap with a 40 s stop whose lane crosses the line 15 m
// beside the track (it and the lap that ends in the pit lane are Box laps), a 3 s
// dropout across the line, a fix thrown 30 m along the track across the
// line, and a stop 1 m short of the line at the end while the standing
// receiver wanders across it. Every lap is found, no phantom one, and the
// times are within the targets.
TEST_F(LapSession, LapsAndSectorsMeetTheirTargets) {
    struct Case {
        const char* name;
        int hz;
        bool noise;
        bool automatic;
        double lap_ms, pit_sector_ms;
    } cases[] = {
        {"printing only", 10, false, false, 2, 2},
        {"printing only", 1, false, false, 5, 5},
        {"receiver", 1, true, false, 50, 80},
        {"receiver", 10, true, false, 50, 80},
        {"receiver", 25, true, false, 50, 80},
        {"receiver, line found", 10, true, true, 50, 80},
        {"receiver, line found", 1, true, true, 50, 80},
    };
    std::printf("%-22s %5s %5s %9s %12s %14s %12s %10s\n", "case", "rate", "noise", "laps", "lap max ms",
                "pit lap ms", "sectors ms", "target ms");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.hz) + " Hz");
        test::SessionOptions options;
        options.hz = c.hz;
        options.noise = c.noise;
        const test::TrackSession session = test::simulate_session(options);
        const std::vector<LapFix> fixes = fixes_of(session);

        LapTable table;
        if (c.automatic) {
            const auto found = time_laps_automatic(fixes);
            ASSERT_TRUE(found);
            table = *found;
            // The line found times exactly as the same line given.
            const LapTable given = time_laps(fixes, Circuit{table.circuit.finish, {}});
            ASSERT_EQ(given.laps.size(), table.laps.size());
            for (std::size_t k = 0; k < given.laps.size(); ++k) {
                EXPECT_EQ(given.laps[k].time_s, table.laps[k].time_s);
                EXPECT_EQ(given.laps[k].kind, table.laps[k].kind);
            }
        } else {
            Circuit circuit{gate_of(session.finish), {}};
            for (const auto& g : session.fast_sectors) circuit.sectors.push_back(gate_of(g));
            ASSERT_EQ(circuit.sectors.size(), 2u);
            table = time_laps(fixes, circuit);
            EXPECT_EQ(table.timed(), session.laps);
            // The dropout is noted on the two laps it touches, and only there.
            for (const Lap& lap : table.laps)
                EXPECT_EQ(lap.gap_s > 2.9, lap.number == options.dropout_lap - 1 || lap.number == options.dropout_lap)
                    << lap.number;
        }
        const Errors e = compare(session, table);
        std::printf("%-22s %3d Hz %5s %4d/%-4d %12.1f %14.1f %12.1f %5.0f/%.0f\n", c.name, c.hz, c.noise ? "yes" : "no",
                    e.timed, e.true_timed, e.lap_ms, e.pit_ms, e.sector_ms, c.lap_ms, c.pit_sector_ms);
        EXPECT_EQ(e.timed, e.true_timed);
        EXPECT_TRUE(e.kinds_right);
        EXPECT_EQ(e.pit_lane_runden, 0);
        EXPECT_LE(e.lap_ms, c.lap_ms);
        EXPECT_LE(e.pit_ms, c.pit_sector_ms);
        // The found line's sectors split the lap by distance and may lie in slow places.
        if (!c.automatic) {
            EXPECT_LE(e.sector_ms, c.pit_sector_ms);
            EXPECT_LE(e.theoretical_ms, 2 * c.pit_sector_ms);
        }
    }
}

// Passes through a pit lane 5 to 15 m beside the line's point at pit-lane
// speed, at the session's start (the pit exit, from a box short of the
// line), in its middle (with a stop) and at its end (into a box beyond the
// line): the first belongs to the out-lap, the last to the in-lap, the
// middle one ends a Box lap and starts another; no pass through the pit lane
// is timed as a Runde, and every lap is within the targets at 1 to 25 Hz.
TEST_F(LapSession, PitLanePassesAreNoRunde) {
    struct Case {
        int hz;
        int time_decimals;
        bool noise;
        bool automatic;
        double pit_beside_m;
        double lap_ms, pit_ms;
    } cases[] = {
        {1, 1, false, false, 5, 5, 5},     {8, 3, false, false, 10, 2, 2},  {10, 1, false, false, 15, 2, 2},
        {25, 3, false, false, 5, 2, 2},    {25, 2, false, false, 12, 2, 2}, {1, 1, true, false, 10, 50, 50},
        {8, 3, true, false, 5, 50, 50},    {25, 3, true, false, 12, 50, 50}, {10, 1, true, true, 8, 50, 50},
    };
    std::printf("%5s %6s %5s %6s %7s %9s %11s %11s %13s\n", "rate", "noise", "line", "pit m", "laps", "Box laps",
                "lap max ms", "Box max ms", "out/in end ms");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, noise " + std::to_string(c.noise) + ", pit lane " +
                     std::to_string(c.pit_beside_m) + " m beside");
        test::SessionOptions options;
        options.hz = c.hz;
        options.noise = c.noise;
        options.pit_beside_m = c.pit_beside_m;
        options.pit_start = options.pit_end = true;
        test::TrackSession session = test::simulate_session(options);
        session.format.time_decimals = c.time_decimals;
        ASSERT_EQ(session.pit_lane_crossings(session.finish).size(), 3u);
        const std::vector<LapFix> fixes = fixes_of(session);
        LapTable table;
        if (c.automatic) {
            const auto found = time_laps_automatic(fixes);
            ASSERT_TRUE(found);
            table = *found;
        } else {
            table = time_laps(fixes, Circuit{gate_of(session.finish), {}});
        }
        const Errors e = compare(session, table);
        int boxes = 0;
        for (const Lap& lap : table.laps) boxes += lap.kind == LapKind::pit;
        // The out-lap ends and the in-lap starts at the first and last crossing on the track.
        const std::vector<double> racing = session.racing_crossings(session_gate(table.circuit.finish));
        const double t0 = fixes.front().t;
        double ends_ms = 1e9;
        if (!table.laps.empty() && table.laps.front().kind == LapKind::out && table.laps.back().kind == LapKind::in) {
            const Lap &out = table.laps.front(), &in = table.laps.back();
            ends_ms = std::max(std::fabs(out.start_t + out.time_s - t0 - racing.front()),
                               std::fabs(in.start_t - t0 - racing.back())) * 1000;
            EXPECT_EQ(out.start_t, t0);
        }
        std::printf("%3d Hz %6s %5s %6.0f %3d/%-3d %9d %11.1f %11.1f %13.1f\n", c.hz, c.noise ? "yes" : "no",
                    c.automatic ? "found" : "given", c.pit_beside_m, e.timed, e.true_timed, boxes, e.lap_ms, e.pit_ms,
                    ends_ms);
        EXPECT_EQ(e.timed, e.true_timed);
        EXPECT_TRUE(e.kinds_right);
        EXPECT_EQ(e.pit_lane_runden, 0);
        if (!c.automatic) {
            EXPECT_EQ(e.timed, session.laps);
            EXPECT_EQ(boxes, 2);  // the lap into the pit lane and the one out of it, with the stop
        }
        EXPECT_LE(e.lap_ms, c.lap_ms);
        EXPECT_LE(e.pit_ms, c.pit_ms);
        EXPECT_LE(ends_ms, c.lap_ms);
        ASSERT_TRUE(table.best);
        EXPECT_EQ(table.laps[*table.best].kind, LapKind::lap);
    }
}

namespace {

// A simulated session's fixes as the timer takes them, `offset_s` later,
// their way the true path's after the fixes before.
void add_fixes(std::vector<LapFix>& out, const test::TrackSession& s, double offset_s) {
    constexpr double pi = 3.14159265358979323846, metres_per_degree = 111194.93;
    double way_m = out.empty() ? 0.0 : out.back().way_m, t = 0;
    for (const test::RideFix& f : s.fixes) {
        way_m += s.path_m(t, f.t);
        t = f.t;
        out.push_back({f.t + offset_s, s.north0 + f.y / metres_per_degree,
                       s.east0 + f.x / (metres_per_degree * std::cos(s.north0 * pi / 180)), f.kmh, 0, way_m});
    }
}

// A fix `south_m` south of `at`, later, `way_m` further along its way.
LapFix moved(const LapFix& at, double t, double south_m, double kmh, double way_m = 0) {
    constexpr double metres_per_degree = 111194.93;
    return {t, at.north - south_m / metres_per_degree, at.east, kmh, 0, at.way_m + way_m};
}

}  // namespace

// A day in one log: six sessions (their own pace, each leaving from a pit
// box short of the line, with its pit stop of 40 s and back into a box
// beyond the line), and between them what a rider does in the paddock: an
// hour standing (the standing receiver wandering), the logger off for an
// hour, or a ride of ten minutes away from the circuit and back. Each
// session is a Turn of its own out-lap, laps numbered from 1, in-lap, best
// lap and theoretical best; no break is any part of a lap; the day's best
// is the best of the Turns' bests.
TEST(LapTurns, ADayOfSixSessionsGivesSixTurns) {
    constexpr int hz = 10;
    std::vector<test::TrackSession> sessions;
    for (std::uint64_t k = 0; k < 6; ++k) {
        test::SessionOptions options;
        options.hz = hz;
        options.seed = 11 + k;
        options.pit_start = options.pit_end = true;
        sessions.push_back(test::simulate_session(options));
    }
    enum class Paddock { standing, logger_off, ride_away };
    const struct Case {
        const char* name;
        Paddock paddock;
    } cases[] = {{"an hour standing", Paddock::standing},
                 {"the logger off for an hour", Paddock::logger_off},
                 {"a ride away from the circuit", Paddock::ride_away}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LapFix> fixes;
        double offset = 36000;
        for (std::size_t k = 0; k < sessions.size(); ++k) {
            add_fixes(fixes, sessions[k], offset);
            if (k + 1 == sessions.size()) break;
            const LapFix end = fixes.back();
            double t = end.t;
            if (c.paddock == Paddock::standing) {
                for (; t < end.t + 3600; t += 1.0 / hz)
                    fixes.push_back(moved(end, t, 1.5 * std::sin(2 * 3.14159265 * (t - end.t) / 50), 0.3));
            } else if (c.paddock == Paddock::logger_off) {
                t += 3600;
            } else {
                const double v = 50 / 3.6;
                for (double u = 0; u < 600; u += 1.0 / hz)
                    fixes.push_back(moved(end, t + u, v * (u < 300 ? u : 600 - u), 50, v * u));
                t += 600;
                for (double u = 0; u < 120; u += 1.0 / hz) fixes.push_back(moved(end, t + u, 0, 0.2, v * 600));
                t += 120;
            }
            offset = t + 1.0 / hz;
        }
        const LapTable table = time_laps(fixes, Circuit{gate_of(sessions[0].finish), {}});
        ASSERT_EQ(table.turns.size(), sessions.size());
        std::optional<std::size_t> day_best;
        for (std::size_t k = 0; k < table.turns.size(); ++k) {
            SCOPED_TRACE("Turn " + std::to_string(k + 1));
            const Turn& turn = table.turns[k];
            ASSERT_LT(turn.first_lap, turn.end_lap);
            LapTable own;
            own.circuit = table.circuit;
            own.laps.assign(table.laps.begin() + static_cast<long>(turn.first_lap),
                            table.laps.begin() + static_cast<long>(turn.end_lap));
            own.theoretical_best = turn.theoretical_best;
            const Errors e = compare(sessions[k], own);
            EXPECT_EQ(e.timed, sessions[k].laps);
            EXPECT_EQ(e.true_timed, sessions[k].laps);
            EXPECT_TRUE(e.kinds_right);
            EXPECT_EQ(e.pit_lane_runden, 0);
            EXPECT_LE(e.lap_ms, 50);
            EXPECT_LE(e.pit_ms, 50);
            EXPECT_LE(e.theoretical_ms, 100);
            int number = 0;
            for (const Lap& lap : own.laps) {
                if (lap.kind == LapKind::lap || lap.kind == LapKind::pit) {
                    EXPECT_EQ(lap.number, ++number);
                }
                EXPECT_LT(lap.time_s, turn_break_s) << static_cast<int>(lap.kind);
            }
            ASSERT_TRUE(turn.best);
            EXPECT_TRUE(*turn.best >= turn.first_lap && *turn.best < turn.end_lap);
            for (std::size_t l = turn.first_lap; l < turn.end_lap; ++l)
                if (table.laps[l].kind == LapKind::lap) {
                    EXPECT_LE(table.laps[*turn.best].time_s, table.laps[l].time_s);
                }
            if (!day_best || table.laps[*turn.best].time_s < table.laps[*day_best].time_s) day_best = turn.best;
        }
        EXPECT_EQ(table.best, day_best);
    }
}

// The pit-lane rule on the crossings alone, with a kart's numbers (its line
// crossed at 80 km/h, its pit exit 7.6 m beside the point at 52 km/h) and
// what must stay a crossing on the track.
TEST(LapCrossing, PitLaneIsBesideTheRacingLineAtPitLaneSpeed) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> crossings;  // km/h, metres beside the point
        std::vector<bool> pit_lane;
    } cases[] = {
        {"a kart's pit exit at the start", {{52, 7.6}, {80, 0.5}, {81, -0.4}, {79, 1.1}, {80, 0.2}},
         {true, false, false, false, false}},
        {"a car's pit lane 11.8 m beside, at the end", {{210, 2.0}, {205, 2.5}, {208, 1.2}, {60, -9.8}},
         {false, false, false, true}},
        {"the racing line off the point", {{150, -6}, {152, -5}, {60, 6}, {149, -7}}, {false, false, true, false}},
        {"an overtake 4 m wide at speed", {{150, 0}, {148, 4.5}, {151, 0.5}, {150, -0.5}}, {false, false, false, false}},
        {"a slow lap on the racing line", {{150, 0}, {70, 1.5}, {151, 0.5}, {150, -0.5}}, {false, false, false, false}},
        {"pit passes as many as laps", {{60, 12}, {160, 0}, {60, 12}, {161, 1}}, {true, false, true, false}},
        {"one crossing", {{60, 12}}, {false}},
    };
    for (const Case& c : cases) {
        std::vector<Crossing> line;
        for (const auto& [kmh, beside] : c.crossings) {
            Crossing x{0, 0, 0};
            x.kmh = kmh;
            x.beside_m = beside;
            line.push_back(x);
        }
        mark_pit_lane(line);
        std::vector<bool> got;
        for (const Crossing& x : line) got.push_back(x.pit_lane);
        EXPECT_EQ(got, c.pit_lane) << c.name;
    }
}

// At one fix a second on a straight where the rider still accelerates, the
// crossing comes from the speeds: a straight line in time would be tens of
// milliseconds off.
TEST(LapCrossing, InterpolatesWithTheSpeeds) {
    constexpr double a = 4.0, v0 = 20.0, metres_per_degree = 6371000.0 * 3.14159265358979323846 / 180;
    for (double line_m : {5.0, 12.0, 21.0}) {
        std::vector<LapFix> fixes;
        for (int k = -3; k <= 3; ++k) {
            const double t = k + 3.0;
            const double s = v0 * t + a * t * t / 2;
            fixes.push_back({100.0 + t, 47.0 + s / metres_per_degree, 15.0, (v0 + a * t) * 3.6, 0});
        }
        // The line `line_m` beyond the fix of second 3.
        const double s3 = v0 * 3 + a * 4.5;
        const Gate gate{47.0 + (s3 + line_m) / metres_per_degree, 15.0, 0};
        const double v3 = v0 + a * 3;
        const double truth = 103.0 + (-v3 + std::sqrt(v3 * v3 + 2 * a * line_m)) / a;
        const auto cs = crossings(fixes, usable_fixes(fixes), gate);
        ASSERT_EQ(cs.size(), 1u);
        EXPECT_NEAR(cs[0].t, truth, 0.0005) << line_m;
        EXPECT_EQ(cs[0].gap_s, 0.0);
    }
}

// What happens at the line without a lap being ridden adds no crossing; a
// real crossing, however slow its fixes jitter, adds one.
TEST(LapCrossing, NoPhantomCrossings) {
    constexpr double pi = 3.14159265358979323846, metres_per_degree = 6371000.0 * pi / 180;
    struct Case {
        const char* name;
        double seconds;
        double (*along)(double t, int k);  // metres past the line, northwards
        double beside_m;
        double kmh;
        std::size_t crossings;
    } cases[] = {
        {"standing 1 m short, wandering across", 30, [](double t, int) { return -1 + 1.6 * std::sin(2 * pi * t / 12); },
         0, 0.2, 0},
        {"creeping across, the fixes jittering back", 4,
         [](double t, int k) { return -5 + 3.4 * t + (k % 2 ? 0.45 : -0.45); }, 0, 12, 1},
        {"passing 25 m beside the line", 2, [](double t, int) { return -25 + 28 * t; }, 25, 100, 0},
        {"riding against the line's direction", 2, [](double t, int) { return 25 - 28 * t; }, 0, 100, 0},
        {"riding across", 2, [](double t, int) { return -25 + 28 * t; }, 19, 100, 1},
    };
    for (const Case& c : cases) {
        std::vector<LapFix> fixes;
        for (int k = 0; k <= static_cast<int>(c.seconds * 10); ++k) {
            const double t = k / 10.0;
            fixes.push_back({t, 47.0 + c.along(t, k) / metres_per_degree,
                             15.0 + c.beside_m / (metres_per_degree * std::cos(47.0 * pi / 180)), c.kmh, 0});
        }
        EXPECT_EQ(crossings(fixes, usable_fixes(fixes), Gate{47.0, 15.0, 0}).size(), c.crossings) << c.name;
    }
}

// A gap too long to bridge at the line ends the run of laps: the two laps
// it touches are not timed, and no double lap takes their place.
TEST_F(LapSession, LongDropoutInventsNoLap) {
    test::SessionOptions options;
    options.dropout_s = 12;
    const test::TrackSession session = test::simulate_session(options);
    const auto log = path("session.nmea");
    test::write_file(log, session.log());
    test::RecordingHost host;
    Circuit circuit{gate_of(session.finish), {}};
    const std::vector<LapFix> fixes = read_lap_fixes(log, host);
    const LapTable table = time_laps(fixes, circuit);
    const double t0 = fixes.front().t;  // the session's start in the log's time
    EXPECT_EQ(table.timed(), session.laps - 2);
    const std::vector<double> line = session.true_crossings(session.finish);
    for (const Lap& lap : table.laps) {
        if (lap.kind != LapKind::lap) continue;
        // Each timed lap is one of the true laps, not two of them.
        const bool matches = std::any_of(line.begin(), line.end() - 1, [&](const double& t) {
            return std::fabs(lap.start_t - t0 - t) < 0.1 && std::fabs(lap.time_s - ((&t)[1] - t)) < 0.1;
        });
        EXPECT_TRUE(matches) << lap.number;
    }
}

namespace {

constexpr double test_pi = 3.14159265358979323846, test_metres_per_degree = 111194.93;

// The line moved `right_m` to the right of its direction of travel (along
// itself: it crosses the track at the same instants, if it reaches it) and
// turned by `turn_deg`.
Gate moved_gate(const test::SessionGate& g, double right_m, double turn_deg = 0) {
    const double b = g.bearing * test_pi / 180;
    Gate out{g.north - right_m * std::sin(b) / test_metres_per_degree,
             g.east + right_m * std::cos(b) / (test_metres_per_degree * std::cos(g.north * test_pi / 180)),
             std::fmod(g.bearing + turn_deg + 720, 360)};
    return out;
}

}  // namespace

// Start/finish lines given as riders give them by mistake: along the track
// (the bearing 90 degrees off either way, or 89), the bearing reversed,
// latitude and longitude swapped, the point 100 m beside the track: no laps,
// each saying why. The point 20 m beside the racing line, to the left (the
// pit lane 35 m off, beyond the line's reach: the laps into and out of it
// merge into one Box lap) or to the right (the pit lane 5 m off): the laps of
// the racing line, though passes fall both sides of the line's 20 m. Every
// Runde is a true lap within the target, none faster than the truth.
TEST_F(LapSession, LinesThatDoNotFitGiveNoFalseLaps) {
    using Why = LineMiss::Why;
    struct Case {
        const char* name;
        double turn_deg, right_m;
        bool swapped;
        Why why;               // none: laps
        double min_m, max_m;   // far: how far the path passes
        int fewer;             // laps: timed laps fewer than the session's
    } cases[] = {
        {"along the track", 90, 0, false, Why::grazing, 0, 0, 0},
        {"along the track, the other way", -90, 0, false, Why::grazing, 0, 0, 0},
        {"89 degrees off", 89, 0, false, Why::grazing, 0, 0, 0},
        {"bearing reversed", 180, 0, false, Why::reversed, 0, 0, 0},
        {"latitude and longitude swapped", 0, 0, true, Why::distant, 4e6, 6e6, 0},
        {"100 m left of the track", 0, -100, false, Why::distant, 95, 105, 0},
        {"20 m left of the racing line", 0, -20, false, Why::none, 0, 0, 1},
        {"20 m right of the racing line", 0, 20, false, Why::none, 0, 0, 0},
    };
    for (int hz : {1, 10}) {
        test::SessionOptions options;
        options.hz = hz;
        const test::TrackSession session = test::simulate_session(options);
        const std::vector<LapFix> fixes = fixes_of(session);
        const double t0 = fixes.front().t;
        const std::vector<double> truth = session.true_crossings(session.finish);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(hz) + " Hz");
            Gate gate = moved_gate(session.finish, c.right_m, c.turn_deg);
            if (c.swapped) std::swap(gate.north, gate.east);
            const LapTable table = time_laps(fixes, Circuit{gate, {}});
            const LineMiss& miss = table.finish_notes.miss;
            if (c.why != Why::none) {
                EXPECT_EQ(table.timed(), 0);
                EXPECT_EQ(miss.why, c.why);
                if (c.why == Why::distant) {
                    EXPECT_GE(miss.metres, c.min_m);
                    EXPECT_LE(miss.metres, c.max_m);
                }
                // The direction to give: the track's.
                if (c.why == Why::grazing || c.why == Why::reversed) {
                    EXPECT_LE(std::fabs(std::remainder(miss.bearing - session.finish.bearing, 360)), 5.0);
                }
                EXPECT_NE(no_laps_note(table), no_laps_text);
                std::printf("%-32s %2d Hz: %s\n", c.name, hz, no_laps_note(table).c_str());
                continue;
            }
            EXPECT_EQ(miss.why, Why::none);
            EXPECT_EQ(table.timed(), session.laps - c.fewer);
            EXPECT_GT(table.finish_notes.beyond_reach, 0);
            EXPECT_NEAR(std::fabs(table.finish_notes.racing_beside_m), 20, 1.5);
            int runde = 0;
            double worst_ms = 0;
            for (const Lap& lap : table.laps) {
                if (lap.kind != LapKind::lap) continue;
                ++runde;
                // A true lap: between two true crossings, with no pit-lane pass between.
                double err_ms = 1e9;
                for (std::size_t k = 0; k + 1 < truth.size(); ++k)
                    if (std::fabs(lap.start_t - t0 - truth[k]) < 0.2)
                        err_ms = std::fabs(lap.time_s - (truth[k + 1] - truth[k])) * 1000;
                EXPECT_LE(err_ms, 50) << lap.number;
                EXPECT_FALSE(lap.long_lap) << lap.number;
                worst_ms = std::max(worst_ms, err_ms);
            }
            EXPECT_EQ(runde, session.laps - 2);
            std::printf("%-32s %2d Hz: %d laps, %d Runde at most %.1f ms off, %d passes beyond 20 m\n", c.name, hz,
                        table.timed(), runde, worst_ms, table.finish_notes.beyond_reach);
        }
    }
}

// Sector lines given out of order are timed in the order they are ridden,
// each saying where it was given; a line 100 m beside the track is named,
// with why, and every lap notes that it was not crossed; the theoretical
// best is then that of the lines crossed, not none. Sector times and the
// theoretical best within the targets of the true crossings.
TEST_F(LapSession, SectorLinesOutOfOrderOrOffTheTrack) {
    const test::TrackSession session = test::simulate_session({});
    const std::vector<LapFix> fixes = fixes_of(session);
    const Gate finish = gate_of(session.finish);
    const Gate s1 = gate_of(session.fast_sectors.at(0)), s2 = gate_of(session.fast_sectors.at(1));
    const Gate off = moved_gate(session.fast_sectors.at(0), -100);
    const struct Case {
        const char* name;
        std::vector<Gate> given;
        std::vector<double> ridden_north;   // the lines as timed, by their latitude
        std::vector<std::size_t> given_as;  // 0: in its place
        std::optional<std::size_t> missed;  // the line off the track, as timed
    } cases[] = {
        {"in order", {s1, s2}, {s1.north, s2.north}, {0, 0}, std::nullopt},
        {"out of order", {s2, s1}, {s1.north, s2.north}, {2, 1}, std::nullopt},
        {"the first off the track", {off, s2}, {off.north, s2.north}, {0, 0}, 0},
        {"out of order, the last off the track", {s2, s1, off}, {s1.north, s2.north, off.north}, {2, 1, 0}, 2},
    };
    // The theoretical best of the lines on the track.
    const LapTable on_track = time_laps(fixes, Circuit{finish, {s2}});
    ASSERT_TRUE(on_track.theoretical_best);
    EXPECT_LE(compare(session, on_track).theoretical_ms, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LapTable table = time_laps(fixes, Circuit{finish, c.given});
        ASSERT_EQ(table.timed(), session.laps);
        std::vector<double> north;
        std::vector<std::size_t> given_as;
        for (std::size_t s = 0; s < table.circuit.sectors.size(); ++s) {
            north.push_back(table.circuit.sectors[s].north);
            given_as.push_back(table.sector_notes.at(s).given_as);
            EXPECT_EQ(table.sector_notes[s].miss.why, c.missed == s ? LineMiss::Why::distant : LineMiss::Why::none) << s;
        }
        EXPECT_EQ(north, c.ridden_north);
        EXPECT_EQ(given_as, c.given_as);
        ASSERT_TRUE(table.theoretical_best);
        for (const Lap& lap : table.laps) {
            if (lap.kind != LapKind::lap && lap.kind != LapKind::pit) continue;
            EXPECT_EQ(lap.missed_lines, c.missed ? std::vector<std::size_t>{*c.missed} : std::vector<std::size_t>{})
                << lap.number;
        }
        if (!c.missed) {
            const Errors e = compare(session, table);
            EXPECT_LE(e.sector_ms, 80);
            EXPECT_LE(e.theoretical_ms, 160);
        } else {
            EXPECT_NEAR(table.sector_notes[*c.missed].miss.metres, 100, 5);
            EXPECT_EQ(table.theoretical_without, std::vector<std::size_t>{*c.missed});
            if (c.given.size() == 2) {
                EXPECT_NEAR(*table.theoretical_best, *on_track.theoretical_best, 1e-9);
            }
        }
    }
}

// A Runde longer than one and a half of its Turn's typical Runde (two laps
// merged where a crossing was missed, a little faster than the typical two)
// gets a note, in each Turn by its own laps; a Box lap with its stop does
// not, nor a Turn of one Runde.
TEST(LapChecks, ARundeTooLongToBeOneGetsANote) {
    const struct Case {
        const char* name;
        std::vector<std::vector<std::pair<LapKind, double>>> turns;
        std::vector<bool> long_lap;
    } cases[] = {
        {"two laps merged", {{{LapKind::lap, 100}, {LapKind::lap, 101}, {LapKind::lap, 197}, {LapKind::lap, 99}}},
         {false, false, true, false}},
        {"a Box lap with its stop", {{{LapKind::lap, 100}, {LapKind::pit, 180}, {LapKind::lap, 102}}},
         {false, false, false}},
        {"slow laps in the rain", {{{LapKind::lap, 100}, {LapKind::lap, 140}, {LapKind::lap, 145}}},
         {false, false, false}},
        {"two Runde laps", {{{LapKind::lap, 100}, {LapKind::lap, 200}}}, {false, true}},
        {"one Runde", {{{LapKind::out, 300}, {LapKind::lap, 100}, {LapKind::in, 300}}}, {false, false, false}},
        {"each Turn its own", {{{LapKind::lap, 50}, {LapKind::lap, 51}}, {{LapKind::lap, 100}, {LapKind::lap, 101}}},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        LapTable table;
        for (const auto& laps : c.turns) {
            Turn turn;
            turn.first_lap = table.laps.size();
            for (const auto& [kind, s] : laps) {
                Lap lap;
                lap.kind = kind;
                lap.time_s = s;
                table.laps.push_back(lap);
            }
            turn.end_lap = table.laps.size();
            table.turns.push_back(turn);
        }
        mark_long_laps(table);
        std::vector<bool> got;
        for (const Lap& lap : table.laps) got.push_back(lap.long_lap);
        EXPECT_EQ(got, c.long_lap) << c.name;
    }
}
