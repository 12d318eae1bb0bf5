// The ride report's G apart and its clipping: the longitudinal G of a ride
// whose speed changes at a known rate, a speed that jumps and back singled
// out (a hard braking not), and the values no bike reaches left out of the
// charts with a note that counts them while the summary keeps its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/core/log.h"
#include "app/core/run.h"
#include "report/report_motion.h"
#include "report/report_series.h"
#include "support/ride_log.h"
#include "support/test_support.h"
#include "summary/summary_view.h"
#include "text/number_text.h"

using namespace plenvix;
using plenvix::test::RideFix;

namespace {

// The rows of speeds `kmh(t)` at `hz` through RowMotion, in order.
template <class Speed>
std::vector<ReportRow> moved(double seconds, int hz, Speed kmh) {
    RowMotion motion;
    std::vector<RowMotion::Ready> ready;
    const int n = static_cast<int>(seconds * hz);
    for (int k = 0; k <= n; ++k) {
        ReportRow r{};
        r.index = static_cast<std::uint64_t>(k);
        const double t = static_cast<double>(k) / hz;
        r.kmh = kmh(t);
        motion.add(r, t, ready);
    }
    motion.finish(ready);
    std::vector<ReportRow> out;
    for (const RowMotion::Ready& r : ready) out.push_back(r.row);
    return out;
}

TEST(RowMotion, LongitudinalGIsTheSpeedsChangeAtAnyRate) {
    // 20 s speeding up at 3 m/s^2, then 10 s braking at 9 m/s^2.
    auto kmh = [](double t) { return 3.6 * (t < 20 ? 20 + 3 * t : 80 - 9 * (t - 20)); };
    for (const int hz : {1, 10, 25}) {
        SCOPED_TRACE(hz);
        const std::vector<ReportRow> rows = moved(30, hz, kmh);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(30 * hz + 1));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            ASSERT_EQ(rows[k].index, k);  // every row, in order
            const double t = static_cast<double>(k) / hz;
            if (t < 2 || (t > 18 && t < 22) || t > 28) continue;  // the ends and the change
            EXPECT_NEAR(rows[k].glon, t < 20 ? 3 / 9.81 : -9 / 9.81, 0.005) << t;
            EXPECT_EQ(rows[k].clip, 0) << t;
        }
    }
}

TEST(RowMotion, ASpeedThatJumpsAndBackIsClipped) {
    const struct Case {
        const char* what;
        int hz;
        double at;      // the fix that differs
        double by_kmh;  // by how much
        bool clipped;
    } cases[] = {
        {"a spike of 60 km/h at 10 Hz", 10, 5.0, 60, true},
        {"a dip to near 0 at 1 Hz", 1, 5.0, -95, true},
        {"a dip of 5 km/h at 10 Hz: 1.4 G each way", 10, 5.0, -5, false},
        {"a dip of 60 km/h at 1 Hz: 1.7 G each way", 1, 5.0, -60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReportRow> rows =
            moved(10, c.hz, [&c](double t) { return std::fabs(t - c.at) < 1e-9 ? 100 + c.by_kmh : 100.0; });
        for (const ReportRow& r : rows) {
            const bool at = std::fabs(static_cast<double>(r.index) / c.hz - c.at) < 1e-9;
            EXPECT_EQ((r.clip & clip_speed) != 0, at && c.clipped) << r.index;
        }
    }
}

TEST(RowMotion, ValuesNoBikeReachesAreClipped) {
    const struct Case {
        double g, glat, glon, lean;
        std::uint8_t clip;
    } cases[] = {
        {1.40, 0.98, -0.3, 44.6, 0},
        {3.01, 2.80, 0.0, 64.9, clip_g},
        {1.00, 0.00, -3.2, 0.0, clip_g},
        {1.20, -3.1, 0.0, -40.0, clip_g},
        {2.40, -2.18, 0.0, -65.1, clip_lean},
        {145.0, 144.9, 0.0, 89.6, clip_g | clip_lean},
    };
    for (const Case& c : cases) {
        ReportRow r{};
        r.g = c.g;
        r.glat = c.glat;
        r.glon = c.glon;
        r.lean = c.lean;
        EXPECT_EQ(clip_of(r), c.clip) << c.g << " " << c.glat << " " << c.glon << " " << c.lean;
    }
}

class ReportClipTest : public test::ScratchDir {};

TEST_F(ReportClipTest, ThePageNamesTheFixesItLeavesOutAndTheSummaryKeepsThem) {
    // Straight north at 72 km/h, 1 Hz, one fix with a speed of 200 km/h.
    std::vector<RideFix> fixes = test::sampled(120, 1, [](double t) {
        RideFix f{};
        f.y = 20 * t;
        f.kmh = 72;
        f.alt = 300;
        return f;
    });
    fixes[60].kmh = 200;
    test::write_file(path("jump.log"), test::ride_log(fixes));
    test::RecordingHost host;
    Log log(host);
    FileList files{path("jump.log").string()};
    ASSERT_TRUE(KML_Erstellen("Statistik", files, log, {}, {}, nullptr, nullptr, {}, true));
    const std::string page = test::read_document(path("jump_Bericht.html"));
    EXPECT_NE(page.find("die Kurven und die Karte lassen es aus: 1 Fix mit springender Geschwindigkeit."),
              std::string::npos);
    // The summary's highest speed is the jump's, as Statistik says.
    EXPECT_NE(page.find("<th scope=\"row\">Höchstgeschwindigkeit</th><td>200.00 km/h"), std::string::npos);
    const size_t q = page.find("\"q\":[");
    ASSERT_NE(q, std::string::npos);
    const std::string flags = page.substr(q + 5, page.find(']', q) - q - 5);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), '4'), 1) << flags;
}

}  // namespace

namespace {

TEST_F(ReportClipTest, TheMapsPauseStoodAsLongAsStatistikCountsIt) {
    // North for a minute, standing 100 s, away 100 m and back in 40 s, standing 100 s, on north.
    const std::vector<RideFix> fixes = test::sampled(400, 1, [](double t) {
        RideFix f{};
        f.alt = 300;
        const double stop = 600;
        if (t < 60) f.y = 10 * t, f.kmh = 36;
        else if (t < 160) f.y = stop;
        else if (t < 200) f.x = 100 - std::fabs(t - 180) * 5, f.y = stop, f.kmh = 18;
        else if (t < 300) f.y = stop;
        else f.y = stop + 10 * (t - 300), f.kmh = 36;
        return f;
    });
    test::write_file(path("stop.log"), test::ride_log(fixes));
    test::RecordingHost host;
    Log log(host);
    FileList files{path("stop.log").string()};
    ASSERT_TRUE(KML_Erstellen("Statistik", files, log, {}, {}, nullptr, nullptr, {}, true));
    const std::string page = test::read_document(path("stop_Bericht.html"));
    const std::string row = "<th scope=\"row\">Pausen</th><td>1, zusammen ";
    const size_t at = page.find(row);
    ASSERT_NE(at, std::string::npos);
    const std::string stood = page.substr(at + row.size(), page.find('<', at + row.size()) - at - row.size());
    EXPECT_NE(page.find("\"label\":\"Pause: " + stood + " gestanden (Pausenmarke: "), std::string::npos) << stood;
}

}  // namespace
