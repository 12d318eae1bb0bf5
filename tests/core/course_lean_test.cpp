#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/lean_ride.h"
#include "support/ride_log.h"
#include "support/test_support.h"
#include "support/track_session.h"
#include "nmea/time_texts.h"
#include "lean/course_lean.h"
#include "fixes/fix_stream.h"
#include "lean/lean.h"

using namespace plenvix;

namespace {

class CourseLeanRide : public test::ScratchDir {};

struct Shown {
    std::vector<double> lean, lateral, kmh;
};

Shown shown(const std::filesystem::path& log, bool precise) {
    test::RecordingHost host;
    Reading reading;
    reading.precise_lean = precise;
    Shown out;
    for_each_fix(
        log, host,
        [&](const Detail& d, const DerivedFix& f) {
            out.lean.push_back(f.lean.Schraeglage);
            out.lateral.push_back(f.view_lateral);
            out.kmh.push_back(d.KMh);
        },
        reading);
    return out;
}

struct Errors {
    double rms = 0;         // over the fixes faster than 20 km/h
    double peak_shown = 0;  // the largest lean shown, and the truth's
    double peak_true = 0;
    double slow_max = 0;  // the largest lean shown below 10 km/h
    int wrong_side = 0;   // clear curves (over 5 degrees) shown to the wrong side
};

Errors compare(const test::LeanRide& ride, const Shown& s) {
    Errors e;
    double sum = 0;
    int n = 0;
    for (size_t k = 0; k < ride.lean.size(); ++k) {
        const double truth = std::fabs(ride.lean[k]);
        if (ride.kmh[k] > 20) {
            sum += (s.lean[k] - truth) * (s.lean[k] - truth);
            ++n;
        }
        e.peak_shown = std::fmax(e.peak_shown, s.lean[k]);
        e.peak_true = std::fmax(e.peak_true, truth);
        if (s.kmh[k] < 10) e.slow_max = std::fmax(e.slow_max, s.lean[k]);
        if (truth > 5 && s.lateral[k] * ride.lean[k] <= 0) ++e.wrong_side;
    }
    e.rms = std::sqrt(sum / n);
    return e;
}

}  // namespace

// Rides with a known lean at every fix, logged at every rate a rider's
// logger has, with a receiver's noise: the lean from the course stays within
// a degree or two of the truth, at any rate; the whole-second radius does not.
TEST_F(CourseLeanRide, LeanFollowsTheTruthAtEveryRate) {
    using test::Receiver;
    using test::Road;
    struct Case {
        const char* name;
        test::LeanRideOptions ride;
        double rms_max;
        double peak_within;
    } cases[] = {
        {"1 Hz", {1}, 2.0, 2.0},
        {"5 Hz", {5}, 1.0, 2.0},
        {"10 Hz", {10}, 1.0, 2.0},
        {"20 Hz", {20}, 1.0, 2.0},
        {"10 Hz, no course field", {10, 1, true}, 2.0, 2.0},
        {"1 Hz, no course field", {1, 1, true}, 3.0, 2.0},
        {"10 Hz with lost fixes", {10, 2, false, true}, 1.0, 2.0},
        {"10 Hz, another ride's noise", {10, 3}, 1.0, 2.0},
        // Tighter curves and a noisier receiver.
        {"circuit 1 Hz", {1, 1, false, false, Road::circuit, Receiver::noisy}, 1.5, 1.5},
        {"circuit 5 Hz", {5, 1, false, false, Road::circuit, Receiver::noisy}, 0.6, 1.5},
        {"circuit 10 Hz", {10, 1, false, false, Road::circuit, Receiver::noisy}, 0.5, 1.5},
        {"circuit 20 Hz", {20, 1, false, false, Road::circuit, Receiver::noisy}, 0.5, 1.5},
        {"town 10 Hz", {10, 1, false, false, Road::town, Receiver::noisy}, 0.5, 1.5},
        {"circuit 10 Hz, no course field", {10, 1, true, false, Road::circuit, Receiver::noisy}, 1.7, 1.5},
        {"circuit 1 Hz, another noise", {1, 4, false, false, Road::circuit, Receiver::noisy}, 1.5, 1.5},
        {"circuit 5 Hz, another noise", {5, 5, false, false, Road::circuit, Receiver::noisy}, 0.6, 1.5},
        {"circuit 10 Hz, another noise", {10, 5, false, false, Road::circuit, Receiver::noisy}, 0.5, 1.5},
        {"circuit 10 Hz, no course, another", {10, 4, true, false, Road::circuit, Receiver::noisy}, 1.7, 1.5},
    };
    std::printf("%-34s %12s %12s %12s %12s %8s\n", "ride", "default RMS", "default peak", "course RMS",
                "course peak", "truth");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LeanRide ride = test::simulate_lean_ride(c.ride);
        test::write_file(path("ride.log"), test::ride_log(ride.fixes, 48.2, 16.3, ride.format));
        const Shown precise = shown(path("ride.log"), true);
        ASSERT_EQ(precise.lean.size(), ride.lean.size());
        const Errors e = compare(ride, precise);
        const Errors plain = compare(ride, shown(path("ride.log"), false));
        std::printf("%-34s %12.1f %12.1f %12.2f %12.1f %8.1f\n", c.name, plain.rms, plain.peak_shown, e.rms,
                    e.peak_shown, e.peak_true);
        EXPECT_LE(e.rms, c.rms_max);
        EXPECT_NEAR(e.peak_shown, e.peak_true, c.peak_within);
        EXPECT_LE(e.slow_max, 3.0);
        EXPECT_EQ(e.wrong_side, 0);
    }
}

namespace {

// Fixes on a circle of `radius` metres at `kmh`, every 1/hz seconds from
// `course0` degrees on, turning right (or left); near 48.2 N.
std::vector<CourseFix> circle(double radius, double kmh, int hz, double seconds, double course0, bool right,
                              bool with_course = true) {
    constexpr double pi = 3.14159265358979323846;
    const double v = kmh / 3.6, m_per_deg = 6371000.8 * pi / 180;
    std::vector<CourseFix> out;
    for (int k = 0; k <= seconds * hz; ++k) {
        const double t = static_cast<double>(k) / hz;
        const double turn = (right ? 1 : -1) * v * t / radius;  // radians
        const double h = course0 * pi / 180 + turn;
        // Centre to the right (or left) of the start, heading h at the point.
        const double side = right ? 1 : -1;
        const double cx = side * radius * std::cos(course0 * pi / 180), cy = -side * radius * std::sin(course0 * pi / 180);
        const double x = cx - side * radius * std::cos(h), y = cy + side * radius * std::sin(h);
        double course = std::fmod(h * 180 / pi, 360.0);
        if (course < 0) course += 360;
        CourseFix f{static_cast<std::int64_t>(1781431110000LL + k * 1000 / hz), v,
                    with_course ? std::optional<double>(course) : std::nullopt,
                    Position{48.2 + y / m_per_deg, 16.3 + x / (m_per_deg * std::cos(48.2 * pi / 180))}};
        out.push_back(f);
    }
    return out;
}

struct Fed {
    DetailList records;
    LeanCount count;
};

Fed feed(const std::vector<CourseFix>& fixes, double record_kmh) {
    Fed out;
    CourseLean lean;
    auto take = [&] {
        for (const LateralValue& v : lean.values()) out.records[v.record].lateral = v.lateral;
        lean.take_values();
    };
    for (const CourseFix& f : fixes) {
        Detail d{};
        d.set_curve(Curve::lateral);
        out.records.push_back(d);
        lean.add(out.records.size() - 1, record_kmh, f);
        take();
    }
    lean.finish();
    take();
    out.count = lean.count();
    return out;
}

}  // namespace

// A steady circle gives v^2 / r at every fix inside it, to the side it
// turns, across north (350 -> 10 degrees) as anywhere, from the course and
// from the positions alone; slow fixes and fixes without a time give none.
TEST(CourseLean, SteadyCirclesGiveTheirLateralAcceleration) {
    // A logger's clock a millisecond late now and then (.101, .401, ...).
    auto jittering = [](std::vector<CourseFix> fixes) {
        for (size_t k = 0; k < fixes.size(); ++k) *fixes[k].ms += k % 3 == 1 ? 1 : 0;
        return fixes;
    };
    struct Case {
        const char* name;
        std::vector<CourseFix> fixes;
        double record_kmh;
        double expected;  // m/s^2 at the fixes well inside the circle
        long long from_positions;
    } cases[] = {
        {"right across north", circle(50, 36, 10, 12, 340, true), 36, 2.0, 0},
        {"left across north", circle(50, 36, 10, 12, 20, false), 36, -2.0, 0},
        {"right at 1 Hz", circle(80, 72, 1, 20, 90, true), 72, 5.0, 0},
        {"left, the clock jittering", jittering(circle(50, 36, 10, 12, 20, false)), 36, -2.0, 0},
        {"no course: positions", circle(50, 36, 10, 12, 340, true, false), 36, 2.0, 121},
        {"no course, the clock jittering", jittering(circle(50, 36, 10, 12, 20, false, false)), 36, -2.0, 121},
        {"record slower than the limit", circle(50, 36, 10, 12, 340, true), 8, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fed fed = feed(c.fixes, c.record_kmh);
        ASSERT_EQ(fed.records.size(), c.fixes.size());
        EXPECT_EQ(fed.count.fixes, static_cast<long long>(c.fixes.size()));
        EXPECT_EQ(fed.count.from_positions, c.expected == 0 ? 0 : c.from_positions);
        const size_t edge = c.fixes.size() / 4;
        for (size_t k = edge; k + edge < fed.records.size(); ++k) {
            ASSERT_EQ(fed.records[k].curve(), Curve::lateral);
            EXPECT_NEAR(fed.records[k].lateral, c.expected, 0.02) << k;
        }
    }
}

// What a receiver gets wrong now and then is no curve: a fix whose time
// doesn't read, a course flipped for one fix, time running back.
TEST(CourseLean, GlitchesGiveNoCurve) {
    std::vector<CourseFix> straight = circle(1e9, 50, 10, 10, 45, true);
    std::vector<CourseFix> glitches = straight;
    glitches[30].ms.reset();
    glitches[50].course = 225;                  // flipped
    glitches[80].ms = *glitches[79].ms - 5000;  // back in time
    const Fed fed = feed(glitches, 50);
    for (size_t k = 0; k < fed.records.size(); ++k) {
        ASSERT_EQ(fed.records[k].curve(), Curve::lateral) << k;
        EXPECT_LT(lean_of_lateral(fed.records[k].lateral).Schraeglage, 3.0) << k;
    }
}

// A receiver whose course and speed are the steps between its positions
// (1 Hz, 17 km/h): one position 2 m off the line swings the course 23
// degrees out and back (137.2, 114.2, 160.9, 140.7) while the positions
// around go straight on. That is no curve; the right turn just before it,
// where the positions turn with the course, still is one.
TEST(CourseLean, ACourseThatSwingsOutAndBackIsNoCurve) {
    struct Case {
        double south, east;  // where the fix is, decimal degrees
        double min_lean, max_lean;
    } cases[] = {
        {27 + 34.77216 / 60, 153 + 6.02018 / 60, 0, 3},   // 114.2 at 17.4 km/h
        {27 + 34.77543 / 60, 153 + 6.02149 / 60, 0, 3},   // 160.9 at 23.1 km/h
        {27 + 34.76254 / 60, 153 + 6.00553 / 60, 5, 20},  // the turn from 47 to 140 degrees
    };
    Reading reading;
    reading.precise_lean = true;
    test::RecordingHost host;
    std::vector<std::optional<double>> lean(std::size(cases));
    for_each_fix(
        test::corpus_dir() / "qtpositioning" / "nmealog.txt", host,
        [&](const Detail& d, const DerivedFix& f) {
            for (size_t k = 0; k < std::size(cases); ++k) {
                if (std::fabs(d.North + cases[k].south) < 1e-7 && std::fabs(d.East - cases[k].east) < 1e-7) {
                    lean[k] = f.lean.Schraeglage;
                }
            }
        },
        reading);
    for (size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_TRUE(lean[k].has_value()) << k;
        EXPECT_GE(*lean[k], cases[k].min_lean) << k;
        EXPECT_LE(*lean[k], cases[k].max_lean) << k;
    }
}

TEST(CourseLean, RmcInstantInMilliseconds) {
    const std::int64_t day = 1781395200000LL;  // 2026-06-14 00:00:00 UTC
    struct Case {
        const char* date;
        const char* time;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"140626", "095830", day + (9 * 3600 + 58 * 60 + 30) * 1000LL},
        {"140626", "095830.05", day + (9 * 3600 + 58 * 60 + 30) * 1000LL + 50},
        {"140626", "235959.9999", day + 86399 * 1000LL + 999},
        {"140626", "0958", std::nullopt},
        {"140626", "095830,5", std::nullopt},
        {"14062", "095830", std::nullopt},
        {"1406xx", "095830", std::nullopt},
        // Past midnight, and back: each fix's own date counts.
        {"150626", "000000.1", day + 86400 * 1000LL + 100},
        {"140626", "235959", day + 86399 * 1000LL},
        {"010170", "000000", 0},
        {"311268", "000000", 36159LL * 86400 * 1000},  // 31.12.2068
    };
    for (const auto& c : cases) EXPECT_EQ(rmc_instant_ms(c.date, c.time), c.ms) << c.date << " " << c.time;
}

namespace {

// The number after "label:" and blanks in the log text.
double logged(const std::string& text, const std::string& label) {
    const size_t at = text.find("      " + label + ":");
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + text.find_first_not_of(' ', at + 7 + label.size()));
}

}  // namespace

// From the command line: the mode says so in the log, the summary gives the
// highest lean to either side, the documents hold no number a radius of a
// straight would make infinite; with --zip there is nothing to work out.
TEST_F(CourseLeanRide, CommandLineMode) {
    const test::LeanRide ride = test::simulate_lean_ride({10});
    test::write_file(path("ride.log"), test::ride_log(ride.fixes, 48.2, 16.3, ride.format));
    double left = 0, right = 0;
    for (double l : ride.lean) left = std::fmax(left, -l), right = std::fmax(right, l);

    const auto r = test::run_cli({"--precise-lean", "--details", "Speed_G-Force", "--summary", "--profile", "ride.log"},
                                 path("."));
    ASSERT_EQ(r.status, 0) << r.err;
    // The few fixes whose window reaches back to walking pace turn by their positions.
    EXPECT_NE(r.out.find(" - beendet\n   Lean: from speed and course at " + std::to_string(ride.fixes.size()) +
                         " fixes, "),
              std::string::npos)
        << r.out;
    EXPECT_NEAR(logged(r.out, "Max. Schräglage links"), left, 2.0) << r.out;
    EXPECT_NEAR(logged(r.out, "Max. Schräglage rechts"), right, 2.0) << r.out;
    const size_t at = r.out.find("   Output: ") + 11;
    const std::filesystem::path out = path(r.out.substr(at, r.out.find('\n', at) - at));
    ASSERT_EQ(out.extension(), ".kmz");  // a detail track of some 3,000 fixes
    const auto members = test::members(out);
    ASSERT_EQ(members.size(), 1u);
    const std::string& kml = members[0].content;
    EXPECT_NE(kml.find(" m <BR>Schraeglage:  "), std::string::npos);
    EXPECT_NE(kml.find("Radius: 10000.0 m <BR>Schraeglage:  0.0 Grad / 1.00 G"), std::string::npos);
    for (const char* bad : {"inf", "nan"}) EXPECT_EQ(kml.find(bad), std::string::npos) << bad;

    const auto plain = test::run_cli({"--details", "Speed_G-Force", "ride.log"}, path("."));
    EXPECT_EQ(plain.out.find("   Lean:"), std::string::npos);
    EXPECT_EQ(test::run_cli({"--precise-lean", "--zip", "ride.log"}, path(".")).status, 2);
}

namespace {

// The values of a profile track's array, in the order of its fixes.
std::vector<double> profile_array(const std::string& kml, const std::string& name) {
    std::vector<double> out;
    const size_t from = kml.find("<gx:SimpleArrayData name=\"" + name + "\">");
    if (from == std::string::npos) return out;
    const size_t to = kml.find("</gx:SimpleArrayData>", from);
    for (size_t at = kml.find("<gx:value>", from); at < to; at = kml.find("<gx:value>", at + 1)) {
        out.push_back(std::atof(kml.c_str() + at + 10));
    }
    return out;
}

// The laps of the lap CSV, in order: their kind and largest lean.
struct LapLean {
    std::string kind;
    double lean;
};
std::vector<LapLean> lap_leans(const std::string& csv) {
    auto fields = [](const std::string& line) {
        std::vector<std::string> out(1);
        for (char c : line) {
            if (c == ',') {
                out.emplace_back();
            } else if (c != '\r') {
                out.back() += c;
            }
        }
        return out;
    };
    std::vector<LapLean> out;
    size_t eol = csv.find('\n');
    const std::vector<std::string> header = fields(csv.substr(0, eol));
    auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t kind = column("Art"), lean = column("Max. Schr\xC3\xA4glage (Grad)");
    for (size_t at = eol + 1; at < csv.size(); at = eol + 1) {
        eol = csv.find('\n', at);
        const std::vector<std::string> f = fields(csv.substr(at, eol - at));
        if (f.size() > std::max(kind, lean)) out.push_back({f[kind], std::atof(f[lean].c_str())});
        if (eol == std::string::npos) break;
    }
    return out;
}

}  // namespace

// A track day session at 1 and 10 fixes a second, leaning up to some 50
// degrees, with the detail track beside: Statistik, each lap of Runden and
// its CSV, and Profil's arrays give the lean from speed and course, within
// a degree or two of the true lean at every rate; Statistik names the
// detail track's radius and its largest lean too.
TEST_F(CourseLeanRide, ViewsTakeTheLeanFromTheCourseAtEveryRate) {
    for (const int hz : {1, 10}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        test::SessionOptions options;
        options.hz = hz;
        const test::TrackSession session = test::simulate_session(options);
        test::write_file(path("day.nmea"), session.log());
        std::filesystem::remove(path("laps.csv"));
        char gate[96];
        std::snprintf(gate, sizeof gate, "%.9f,%.9f,%.6f", session.finish.north, session.finish.east,
                      session.finish.bearing);
        const auto r = test::run_cli({"--details", "Speed_G-Force", "--summary", "--profile", "--laps", "--lap-gate",
                                      gate, "--laps-csv", "laps.csv", "day.nmea"},
                                     path("."));
        ASSERT_EQ(r.status, 0) << r.err;

        double top = 0, sum = 0;
        int fast = 0;
        for (double l : session.lean) top = std::fmax(top, std::fabs(l));
        const double shown = logged(r.out, "Max. Schr\xC3\xA4glage");
        EXPECT_GT(top, 48.0);
        EXPECT_NEAR(shown, top, 2.0) << r.out;
        EXPECT_NE(r.out.find("      Schr\xC3\xA4glage aus:"), std::string::npos);
        EXPECT_GE(logged(r.out, "Max. Schr\xC3\xA4glage Detailspur"), 0.0) << r.out;

        // Each lap between the true crossings of the line.
        const std::vector<double> line = session.true_crossings(session.finish);
        const std::vector<LapLean> laps = lap_leans(test::read_document(path("laps.csv")));
        ASSERT_EQ(laps.size(), line.size() + 1);
        std::printf("%2d Hz: largest lean %5.1f, shown %5.1f; laps (truth, shown):", hz, top, shown);
        for (size_t k = 0; k < laps.size(); ++k) {
            const double from = k == 0 ? -1 : line[k - 1], to = k < line.size() ? line[k] : 1e9;
            double truth = 0;
            for (size_t f = 0; f < session.fixes.size(); ++f) {
                if (session.fixes[f].t >= from && session.fixes[f].t < to) truth = std::fmax(truth, std::fabs(session.lean[f]));
            }
            std::printf(" %.1f %.1f", truth, laps[k].lean);
            EXPECT_NEAR(laps[k].lean, truth, 2.0) << "lap " << k << " (" << laps[k].kind << ")";
        }

        // Profil's lean at every fix.
        const size_t at = r.out.find("   Output: ") + 11;
        const std::filesystem::path out = path(r.out.substr(at, r.out.find('\n', at) - at));
        const auto members = test::members(out);
        const std::string& kml = out.extension() == ".kmz" ? members.at(0).content : test::read_document(out);
        const std::vector<double> lean = profile_array(kml, "Schraeglage");
        ASSERT_EQ(lean.size(), session.fixes.size());
        for (size_t f = 0; f < lean.size(); ++f) {
            if (session.fixes[f].kmh < 20) continue;
            sum += (lean[f] - std::fabs(session.lean[f])) * (lean[f] - std::fabs(session.lean[f]));
            ++fast;
        }
        const double rms = std::sqrt(sum / fast);
        std::printf("; Profil RMS %.2f\n", rms);
        EXPECT_LE(rms, hz == 1 ? 2.0 : 1.0);
    }
}
