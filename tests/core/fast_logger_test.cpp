// Loggers faster than ten fixes a second: every fix keeps its instant to the
// millisecond in every view, so that the profile track's times, the laps and
// the summary of a ride are those of the ride, whatever the logging rate.
// The truth comes from the simulated session: its path every millisecond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/track_session.h"

using namespace plenvix;

namespace {

// The comma-separated fields of a CSV line (no field of ours is quoted).
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        out.push_back(line.substr(start, comma - start));
    out.push_back(line.substr(start));
    return out;
}

// The rows of a CSV file that the program appended to, header left out.
std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& file) {
    const std::string text = test::read_document(file);
    std::vector<std::vector<std::string>> rows;
    size_t start = text.find('\n');
    while (start != std::string::npos && start + 1 < text.size()) {
        const size_t end = text.find('\n', start + 1);
        rows.push_back(fields_of(text.substr(start + 1, end == std::string::npos ? end : end - start - 1)));
        start = end;
    }
    return rows;
}

// The column of a CSV header, counting from 0; -1 when it has none.
long column_of(const std::filesystem::path& file, const std::string& name) {
    const std::string text = test::read_document(file);
    const std::vector<std::string> header = fields_of(text.substr(0, text.find('\n')));
    const auto at = std::find(header.begin(), header.end(), name);
    return at == header.end() ? -1 : at - header.begin();
}

struct Lap {
    int number;      // 0 for the out- and in-lap
    std::string kind;
    double time_s;
    double lean_deg;
};

// The laps of the lap table's CSV.
std::vector<Lap> laps_of(const std::filesystem::path& csv) {
    const long number = column_of(csv, "Runde"), kind = column_of(csv, "Art"), time = column_of(csv, "Rundenzeit (s)"),
               lean = column_of(csv, "Max. Schr\xC3\xA4glage (Grad)");
    std::vector<Lap> out;
    if (std::min({number, kind, time, lean}) < 0) return out;
    for (const auto& r : csv_rows(csv)) {
        if (r.size() <= static_cast<size_t>(std::max({number, kind, time, lean})) || r[time].empty()) continue;
        out.push_back({std::atoi(r[number].c_str()), r[kind], std::atof(r[time].c_str()), std::atof(r[lean].c_str())});
    }
    return out;
}

// The --lap-gate of a session's line, to far below a millimetre.
std::string gate_text(const test::SessionGate& g) {
    char text[96];
    std::snprintf(text, sizeof text, "%.9f,%.9f,%.6f", g.north, g.east, g.bearing);
    return text;
}

// The output the log names ("   Output: NAME"), empty without one.
std::string output_of(const std::string& log) {
    const size_t at = log.find("   Output: ");
    return at == std::string::npos ? "" : log.substr(at + 11, log.find('\n', at) - at - 11);
}

// A KML document's text, from inside its archive when it was packed.
std::string document_of(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".kmz") == 0) {
        const auto m = test::members(file);
        return m.empty() ? "" : test::lf_text(m[0].content);
    }
    return test::read_document(file);
}

struct When {
    long long ms;  // milliseconds after 10:00:00 UTC on 14.06.2026; -1 when it is another day or no time
    int decimals;
};

// The profile track's <when> times.
std::vector<When> whens_of(const std::string& kml) {
    std::vector<When> out;
    const std::string open = "<when>2026-06-14T";
    // hh:mm:ss read by hand: sscanf would measure the whole document each time.
    auto two = [&](size_t at) {
        const char a = kml[at], b = kml[at + 1];
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
    };
    for (size_t p = kml.find("<when>"); p != std::string::npos; p = kml.find("<when>", p + 1)) {
        When w{-1, 0};
        size_t q = p + open.size();
        if (kml.compare(p, open.size(), open) == 0 && q + 9 < kml.size() && two(q) >= 0 && kml[q + 2] == ':' &&
            two(q + 3) >= 0 && kml[q + 5] == ':' && two(q + 6) >= 0) {
            w.ms = ((two(q) - 10) * 3600LL + two(q + 3) * 60 + two(q + 6)) * 1000;
            q += 8;
            if (kml[q] == '.') {
                long long scale = 100;
                for (++q; kml[q] >= '0' && kml[q] <= '9'; ++q, ++w.decimals, scale /= 10) {
                    w.ms += (kml[q] - '0') * scale;
                }
                if (w.decimals > 3) w.ms = -1;  // no logger prints below a millisecond
            }
            if (kml[q] != 'Z') w.ms = -1;
        }
        out.push_back(w);
    }
    return out;
}

// A fix's time as the log prints it, in milliseconds after 10:00:00.
long long printed_ms(double t, int decimals) {
    const double unit = std::pow(10.0, 3 - decimals);
    return std::llround(std::llround(t * 1000) / unit) * static_cast<long long>(unit);
}

class FastLogger : public test::ScratchDir {};

}  // namespace

// A noise-free session (only the printing's resolution) logged at the rates
// and with the time texts of fast loggers: the profile track has a time for
// every fix, each the fix's own to the millisecond (so all of them differ and
// rise) and with no more decimals than the log prints; the laps are within
// 2 ms of the path's true crossings of the line, as at 10 Hz.
TEST_F(FastLogger, ProfileTimesAndLapsAreTheFixesOwn) {
    struct Case {
        int hz;
        int time_decimals;  // as the logger prints its times
    } cases[] = {
        {10, 1},  // what worked before, the instants being tenths
        {8, 3},   // 125 ms apart
        {25, 2},  // 40 ms apart, as hundredths
        {25, 3},
    };
    std::printf("%5s %9s %7s %7s %9s %10s %11s %9s %12s\n", "rate", "printed", "fixes", "whens", "repeated",
                "ran back", "not exact", "decimals", "lap max ms");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, times to " + std::to_string(c.time_decimals) + " decimals");
        test::SessionOptions options;
        options.hz = c.hz;
        options.noise = false;
        test::TrackSession session = test::simulate_session(options);
        session.format.time_decimals = c.time_decimals;
        test::write_file(path("day.nmea"), session.log());
        std::filesystem::remove(path("laps.csv"));
        const test::CliResult r = test::run_cli(
            {"--profile", "--laps", "--lap-gate", gate_text(session.finish), "--laps-csv", "laps.csv", "day.nmea"},
            path("."));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string output = output_of(r.out);
        ASSERT_FALSE(output.empty()) << r.out;
        const std::vector<When> whens = whens_of(document_of(path(output)));
        std::filesystem::remove(path(output));

        size_t repeated = 0, back = 0, wrong = 0;
        int decimals = 0;
        for (size_t k = 0; k < whens.size(); ++k) {
            decimals = std::max(decimals, whens[k].decimals);
            if (k > 0 && whens[k].ms == whens[k - 1].ms) ++repeated;
            if (k > 0 && whens[k].ms < whens[k - 1].ms) ++back;
            if (k >= session.fixes.size() || whens[k].ms != printed_ms(session.fixes[k].t, c.time_decimals)) ++wrong;
        }
        const std::vector<double> line = session.true_crossings(session.finish);
        double lap_ms = 0;
        int timed = 0;
        for (const Lap& lap : laps_of(path("laps.csv"))) {
            if (lap.number < 1) continue;
            ++timed;
            const double truth = static_cast<size_t>(lap.number) < line.size()
                                     ? line[static_cast<size_t>(lap.number)] - line[static_cast<size_t>(lap.number) - 1]
                                     : 0;
            lap_ms = std::max(lap_ms, std::fabs(lap.time_s - truth) * 1000);
        }
        std::printf("%3d Hz %7d dp %7zu %7zu %9zu %10zu %11zu %9d %12.1f\n", c.hz, c.time_decimals,
                    session.fixes.size(), whens.size(), repeated, back, wrong, decimals, lap_ms);
        EXPECT_EQ(whens.size(), session.fixes.size());
        EXPECT_EQ(repeated, 0u);
        EXPECT_EQ(back, 0u);
        EXPECT_EQ(wrong, 0u);
        EXPECT_LE(decimals, c.time_decimals);
        EXPECT_EQ(timed, session.laps);
        EXPECT_LE(lap_ms, 2.0);
    }
}

// The out-lap runs from the log's first fix at its exact instant, also where
// the logger writes a fix's RMC sentence before its GGA one (so that its
// first fix makes no record of its own): noise-free, to the millisecond.
TEST_F(FastLogger, OutLapStartsAtTheLogsFirstFix) {
    struct Case {
        int hz;
        int time_decimals;
        bool rmc_first;
    } cases[] = {{8, 3, false}, {8, 3, true}, {25, 2, true}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, RMC first: " + std::to_string(c.rmc_first));
        test::SessionOptions options;
        options.hz = c.hz;
        options.noise = false;
        test::TrackSession session = test::simulate_session(options);
        session.format.time_decimals = c.time_decimals;
        session.format.rmc_first = c.rmc_first;
        test::write_file(path("day.nmea"), session.log());
        std::filesystem::remove(path("laps.csv"));
        const test::CliResult r =
            test::run_cli({"--laps", "--lap-gate", gate_text(session.finish), "--laps-csv", "laps.csv", "day.nmea"},
                          path("."));
        ASSERT_EQ(r.status, 0) << r.err;
        std::filesystem::remove(path(output_of(r.out)));
        const std::vector<Lap> laps = laps_of(path("laps.csv"));
        ASSERT_FALSE(laps.empty());
        ASSERT_EQ(laps.front().kind, "Ausfahrt");
        const double truth = session.true_crossings(session.finish).front() - session.fixes.front().t;
        EXPECT_NEAR(laps.front().time_s, truth, c.hz == 1 ? 0.005 : 0.002);
    }
}

// One ride, its receiver working at 20 Hz and logging at 20 and at 10 Hz
// (the 10 Hz log's fixes are every second one of the 20 Hz log, with the
// same noise), timed at the same line: the rate changes the summary's
// distance, the laps and the largest leans by no more than the extra fixes
// can, given the receiver's noise (0.15 m of white noise per fix, 4 cm/s of
// speed noise):
// - distance 0.5 %: the summary bounds a step by its speed over its time,
//   which cuts what the noise adds to the 20 Hz log's shorter steps (0.9 %
//   of the bare geometry here) back to the integral of the speeds; that the
//   rate changes by less than 0.1 %;
// - laps 10 ms where they start and end at speed: the line is crossed at
//   over 200 km/h, where 0.15 m along the way is 2.5 ms, and the two rates
//   interpolate each crossing between fixes of which they share at most
//   one: about 3.5 ms for a lap's two crossings, 10 ms three times that;
//   40 ms for the two laps that meet at the crossing in the pit lane, at
//   60 km/h, four times slower. (The out-lap and the in-lap run from and to
//   the log's first and last fix, which the rate moves: their times are
//   not compared.)
// - largest lean 2 degrees, in the summary and in each lap: the extra fixes
//   lie between those of the 10 Hz log, their speed and course a twentieth
//   of a second and the speed noise away from their neighbours'.
TEST_F(FastLogger, TenAndTwentyHzOfOneRideAgree) {
    struct Case {
        const char* name;
        std::vector<std::string> lean;
    } cases[] = {
        {"lean from three fixes", {}},
        {"lean from speed and course", {"--precise-lean"}},
    };
    struct Figures {
        double km = 0, lean = 0;
        std::vector<Lap> laps;
    };
    std::printf("%-28s %5s %10s %10s %8s %12s\n", "case", "rate", "km", "max lean", "laps", "lap lean max");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figures at[2];
        int pit_lap = 0;
        for (int k = 0; k < 2; ++k) {
            test::SessionOptions options;
            options.hz = k == 0 ? 10 : 20;
            options.compute_hz = 20;
            // A fix thrown along the track is one fix at 20 Hz and another at 10 Hz.
            options.jump_lap = 0;
            test::TrackSession session = test::simulate_session(options);
            session.format.time_decimals = 2;
            pit_lap = session.pit_lap;
            test::write_file(path("day.nmea"), session.log());
            for (const char* csv : {"summary.csv", "laps.csv"}) std::filesystem::remove(path(csv));
            std::vector<std::string> args = c.lean;
            for (const std::string a : {"--summary-csv", "summary.csv", "--laps-csv", "laps.csv", "--lap-gate"})
                args.push_back(a);
            args.push_back(gate_text(session.finish));
            args.push_back("day.nmea");
            const test::CliResult r = test::run_cli(args, path("."));
            ASSERT_EQ(r.status, 0) << r.err;
            const auto summary = csv_rows(path("summary.csv"));
            const long km = column_of(path("summary.csv"), "Strecke (km)");
            const long lean = column_of(path("summary.csv"), "Max. Schr\xC3\xA4glage (Grad)");
            ASSERT_EQ(summary.size(), 1u);
            ASSERT_TRUE(km >= 0 && lean >= 0 && summary[0].size() > static_cast<size_t>(std::max(km, lean)));
            at[k].km = std::atof(summary[0][km].c_str());
            at[k].lean = std::atof(summary[0][lean].c_str());
            at[k].laps = laps_of(path("laps.csv"));
            double lap_lean = 0;
            for (const Lap& lap : at[k].laps) lap_lean = std::max(lap_lean, lap.lean_deg);
            std::printf("%-28s %3d Hz %10.3f %10.1f %8zu %12.1f\n", c.name, options.hz, at[k].km, at[k].lean,
                        at[k].laps.size(), lap_lean);
            std::filesystem::remove(path(output_of(r.out)));
        }
        EXPECT_NEAR(at[1].km, at[0].km, 0.005 * at[0].km);
        EXPECT_NEAR(at[1].lean, at[0].lean, 2.0);
        ASSERT_EQ(at[1].laps.size(), at[0].laps.size());
        double fast_ms = 0, pit_ms = 0, lean_deg = 0;
        for (size_t k = 0; k < at[0].laps.size(); ++k) {
            const Lap &a = at[0].laps[k], &b = at[1].laps[k];
            EXPECT_EQ(b.number, a.number);
            EXPECT_EQ(b.kind, a.kind) << a.number;
            lean_deg = std::max(lean_deg, std::fabs(b.lean_deg - a.lean_deg));
            if (a.number < 1) continue;
            const bool pit_lane = a.number == pit_lap || a.number == pit_lap - 1;
            double& worst = pit_lane ? pit_ms : fast_ms;
            worst = std::max(worst, std::fabs(b.time_s - a.time_s) * 1000);
        }
        std::printf("%-28s  laps differ by up to %.1f ms (%.1f ms at the pit lane), their largest leans by up to "
                    "%.1f degrees\n", c.name, fast_ms, pit_ms, lean_deg);
        EXPECT_LE(fast_ms, 10.0);
        EXPECT_LE(pit_ms, 40.0);
        EXPECT_LE(lean_deg, 2.0);
    }
}
