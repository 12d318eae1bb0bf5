#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nmea/line_reader.h"
#include "support/ride_log.h"
#include "support/test_support.h"
#include "fixes/fix_stream.h"
#include "fixes/detail_scan.h"
#include "fixes/detail_scan_log.h"

using namespace plenvix;
using plenvix::test::RideFix;

namespace {

class DetailFixes : public test::ScratchDir {};

// A circle of `radius` metres at 36 km/h.
std::vector<RideFix> circle(double radius, int hz, double seconds) {
    return test::sampled(seconds, hz, [radius](double t) {
        const double a = 10.0 * t / radius;
        return RideFix{0, radius * std::sin(a), radius - radius * std::cos(a), 36.0, 200.0};
    });
}

}  // namespace

// The fixes handed on one by one are the detail scan's records, each with
// the radius that the scan attaches to it at most a second later: a fix
// handed on too early would miss it. At eight fixes a second the middle fix
// of a curve is the oldest record a curve step still reaches.
TEST_F(DetailFixes, FixesAreTheScansRecordsWithTheirRadii) {
    struct Case {
        const char* name;
        std::vector<RideFix> ride;
        bool radii;  // the scan attaches radii at all
    } cases[] = {
        {"1 Hz", circle(60, 1, 30), true},
        {"5 Hz", circle(60, 5, 10), true},
        {"8 Hz", circle(60, 8, 10), true},
        {"10 Hz", circle(60, 10, 10), false},
        // More records than two of the scan's blocks, which are let go as
        // the fixes are handed on.
        {"10 Hz, half an hour", circle(5000, 10, 1800), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(path("t.log"), test::ride_log(c.ride));

        // The whole log first, every record kept.
        test::RecordingHost whole_host;
        DetailScanner scanner;
        LogWindow window(path("t.log"));
        scan_log(window, whole_host, Reading{}, scanner, [] {});
        const DetailList& all = scanner.result().Details;

        test::RecordingHost host;
        size_t k = 0, with_radius = 0;
        double carried = 1000.0;
        for_each_fix(path("t.log"), host, [&](const Detail& d, const DerivedFix& f) {
            ASSERT_LT(k, all.size());
            const Detail& e = all[k++];
            EXPECT_EQ(d.time_text(), e.time_text());
            EXPECT_EQ(d.KMh, e.KMh);
            EXPECT_EQ(d.Distance_all, e.Distance_all);
            ASSERT_EQ(d.has_radius(), e.has_radius()) << d.time_text();
            if (e.has_radius()) {
                EXPECT_EQ(d.radius, e.radius);
                carried = e.radius;
                ++with_radius;
            }
            EXPECT_EQ(f.radius, carried);
            const Lean lean = lean_for(e.KMh, carried);
            EXPECT_EQ(f.lean.Schraeglage, lean.Schraeglage);
        });
        EXPECT_EQ(k, all.size());
        EXPECT_EQ(with_radius > 0, c.radii);
        EXPECT_GE(host.pumps, static_cast<int>(c.ride.size()));
    }
}

// The texts of a fix (satellites, HDOP, ...) come from a pool that grows
// while the log is read, also while fixes that share a text set are handed
// on: each fix must see its own.
TEST_F(DetailFixes, EachFixSeesItsOwnTexts) {
    std::string log = test::ride_log(circle(60, 1, 300));
    size_t k = 0;
    for (size_t at = log.find(",08,1.0,"); at != std::string::npos; at = log.find(",08,1.0,", at + 1)) {
        log.replace(at, 8, ",08," + std::to_string(k / 30 + 1) + "." + std::to_string(k / 3 % 10) + ",");
        ++k;
    }
    test::write_file(path("t.log"), log);
    test::RecordingHost host;
    size_t n = 0;
    for_each_fix(path("t.log"), host, [&](const Detail&, const DerivedFix& f) {
        EXPECT_EQ(f.texts.HDOP, std::to_string(n / 30 + 1) + "." + std::to_string(n / 3 % 10)) << n;
        EXPECT_EQ(f.texts.Datum, "14.06.26");
        ++n;
    });
    EXPECT_EQ(n, 301u);
}

TEST_F(DetailFixes, LocalTimeAndInstantOnlyWhereTheTimeConverts) {
    // 10:00:00 UTC is 12:00:00 in Vienna in June; a fix whose date doesn't
    // read keeps the instant before it for the pauses.
    std::string log = test::ride_log({{0, 0, 0, 0, 200}, {1, 0, 10, 36, 200}});
    const std::string good_date = ",140626,";
    size_t at = log.rfind(good_date);
    ASSERT_NE(at, std::string::npos);
    log.replace(at, good_date.size(), ",1406xx,");
    test::write_file(path("t.log"), log);
    test::RecordingHost host;
    std::vector<DerivedFix> fixes;
    std::vector<std::string> local;
    for_each_fix(path("t.log"), host, [&](const Detail&, const DerivedFix& f) {
        fixes.push_back(f);
        local.push_back(f.local ? std::string(f.local->date) + " " + f.local->time + "." + std::string(f.Zeit_us)
                                : "none");
    });
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(local[0], "14.06.2026 12:00:00.0");
    EXPECT_EQ(local[1], "none");
    ASSERT_TRUE(fixes[0].instant);
    EXPECT_FALSE(fixes[1].instant);
    EXPECT_EQ(fixes[1].GMT_time, fixes[0].instant);
}

// The scan's extremes come with the fixes: the fixes at which the highest
// speed rose are marked (the first fix has no speed yet, an equal one is no
// rise), and the extremes at the end are the whole scan's.
TEST_F(DetailFixes, TheScansHighestSpeedRisesAtMarkedFixes) {
    const double speeds[] = {0, 20, 30, 25, 40, 40, 10};
    std::vector<RideFix> ride;
    for (int k = 0; k < 7; ++k) ride.push_back({double(k), 0, 20.0 * k, speeds[k], 200.0 + k});
    test::write_file(path("t.log"), test::ride_log(ride));

    test::RecordingHost whole_host;
    DetailScanner scanner;
    LogWindow window(path("t.log"));
    scan_log(window, whole_host, Reading{}, scanner, [] {});
    const auto& Max = scanner.result().Max;
    ASSERT_TRUE(Max);

    test::RecordingHost host;
    std::vector<bool> marked;
    FixesRead read = for_each_fix(path("t.log"), host, [&](const Detail&, const DerivedFix& f) {
        marked.push_back(f.top_speed);
    });
    EXPECT_EQ(marked, (std::vector<bool>{false, true, true, false, true, false, false}));
    ASSERT_TRUE(read.Max);
    EXPECT_NEAR(read.Max->speed.value, 40.0, 0.01);
    EXPECT_EQ(read.Max->speed.value, Max->speed.value);
    EXPECT_EQ(read.Max->lowest.value, Max->lowest.value);
    EXPECT_EQ(read.Max->highest.value, Max->highest.value);
    EXPECT_EQ(read.Max->highest.value, 206.0);
}
