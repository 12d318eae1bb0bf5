/*
 * Checks DetailScanner, which turns GGA and RMC lines into detail records, extremes and curve
 * radii. Scan passes each line to the matching scanner method and then lets DetailLine append
 * tuples for the records that are new. A GGA sets the fix state and the values, while an RMC sets
 * position and speed and makes the record, so the order of the two sentences decides which
 * altitude meets which position. The tests vary that order, the fix quality and the damage to
 * lines, and generate circular tracks for the radius.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tracks/detail_line.h"
#include "fixes/detail_scan.h"

using namespace plenvix;
using plenvix::test::gga;
using plenvix::test::rmc;
using plenvix::test::with_checksum;

namespace {

constexpr double metres_per_degree = 111194.94;

// The hour is fixed at 12, so the times repeat after 3600 seconds.
std::string hhmmss(int second, int tenths = 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "12%02d%02d.%d00", second / 60 % 60, second % 60, tenths);
    return buf;
}

// A scanner fed line by line as a plain reading does (a line is taken for
// GGA first), and the detail line drawn from its records.
struct Scan {
    // Each tuple is followed by one blank, so counting blanks counts tuples.
    std::string tuples;
    DetailScanner scanner;
    DetailLine line;
    explicit Scan(bool altitude_line = false) : line(altitude_line) {}
    void feed(const std::string& text) {
        if (text.find("$GPGGA") != std::string::npos) {
            scanner.gga_line(text);
        } else if (text.find("$GPRMC") != std::string::npos) {
            scanner.rmc_line(text);
        }
        // Called after each line, even one that matched neither kind, so the tuple text grows
        // along with the records.
        line.append_new(scanner.result(), tuples);
    }
    DetailScan& result() { return scanner.result(); }
};

}  // namespace

TEST(DetailScan, GgaBeforeRmcEachSecond) {
    Scan scan;
    const double knots = 10.0;
    for (int k = 0; k < 4; ++k) {
        double lat = 48.0 + k * 0.0001;
        scan.feed(gga(hhmmss(k), lat, 16.0, 1, 170.0 + k));
        if (k == 1) {
            // Created now, with the altitude at the previous fix's position.
            ASSERT_TRUE(scan.result().Max);
            // The 170.0 of the first GGA is not part of the extremes, because no RMC had given a
            // position by then; the lowest altitude is therefore 171.0.
            EXPECT_EQ(scan.result().Max->lowest.value, 171.0);
            ASSERT_TRUE(scan.result().Max->lowest.where);
            EXPECT_NEAR(scan.result().Max->lowest.where->north, 48.0, 1e-9);
        }
        scan.feed(rmc(hhmmss(k), "041006", lat, 16.0, knots));
        if (k == 0) {
            // The first RMC supplies a position but does not create the extremes; the next GGA
            // does.
            EXPECT_FALSE(scan.result().Max);
        }
    }
    const DetailScan& r = scan.result();
    ASSERT_EQ(r.Details.size(), 4u);
    // The RMC says 10 knots, yet the first record starts at speed 0.0 and distance 0.0.
    EXPECT_EQ(r.Details[0].KMh, 0.0);
    EXPECT_EQ(r.Details[0].Distance_all, 0.0);
    // 0.0001 degrees are 11.1 m, here in kilometres.
    double leg = 0.0001 * metres_per_degree / 1000;
    for (size_t k = 1; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(r.Details[k].KMh, knots * 1.852) << k;
        EXPECT_NEAR(r.Details[k].Distance_all, leg * static_cast<double>(k), 1e-5) << k;
    }
    EXPECT_EQ(r.Details[2].Hoehe, 172.0);
    DetailTexts t = r.texts.get(r.Details[2].texts);
    EXPECT_EQ(t.Datum, "04.10.06");
    EXPECT_EQ(t.SATinUse, "08");
    EXPECT_EQ(t.HDOP, "1.0");
    EXPECT_EQ(t.HoeheMinus, "43.4");
    EXPECT_EQ(r.Details[2].time_text(), "12:00:02.0");
    ASSERT_TRUE(r.Max);
    EXPECT_DOUBLE_EQ(r.Max->speed.value, knots * 1.852);
    EXPECT_EQ(r.Max->highest.value, 173.0);
    // The highest altitude comes with the GGA of k = 3, which is read while the position is still
    // that of k = 2.
    EXPECT_NEAR(r.Max->highest.where->north, 48.0002, 1e-6);  // the RMC read before the GGA
}

TEST(DetailScan, RmcBeforeGgaFirstSpeedCountsForTheMaximumOnly) {
    Scan scan;
    scan.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 20.0));  // no fix state yet: no record
    scan.feed(gga(hhmmss(0), 48.0, 16.0, 1, 170.0));
    scan.feed(rmc(hhmmss(1), "041006", 48.0001, 16.0, 30.0));
    scan.feed(gga(hhmmss(1), 48.0001, 16.0, 1, 171.0));
    scan.feed(rmc(hhmmss(2), "041006", 48.0002, 16.0, 10.0));
    const DetailScan& r = scan.result();
    ASSERT_EQ(r.Details.size(), 2u);
    // This record is made by the RMC with 30 knots and shows 0.0. The extremes already exist
    // through the GGA before it, so they do take the 55.56 km/h.
    EXPECT_EQ(r.Details[0].KMh, 0.0);
    EXPECT_DOUBLE_EQ(r.Details[1].KMh, 18.52);
    EXPECT_DOUBLE_EQ(r.Max->speed.value, 30.0 * 1.852);
    EXPECT_NEAR(r.Max->speed.where->north, 48.0001, 1e-6);
}

TEST(DetailScan, FixStateFollowsTheGgaQuality) {
    Scan scan;
    scan.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 5.0));
    scan.feed(gga(hhmmss(1), 48.0, 16.0, 1, 170.0));
    scan.feed(rmc(hhmmss(1), "041006", 48.0, 16.0, 5.0));
    scan.feed(gga(hhmmss(2), 48.0, 16.0, 0, 0.0));
    scan.feed(rmc(hhmmss(2), "041006", 48.0, 16.0, 5.0));  // no fix: no record
    scan.feed(gga(hhmmss(3), 48.0, 16.0, 4, 999.0));       // valid again, values stay
    scan.feed(rmc(hhmmss(3), "041006", 48.0001, 16.0, 5.0));
    scan.feed(gga(hhmmss(4), 48.0, 16.0, 2, 175.0));
    scan.feed(rmc(hhmmss(4), "041006", 48.0002, 16.0, 5.0));
    scan.feed(with_checksum("GPGGA,120005.000,4800.0000,N,01600.0000,E,x,08,1.0,1.0,M,43.4,M,,0000"));
    scan.feed(rmc(hhmmss(5), "041006", 48.0003, 16.0, 5.0));  // unreadable quality: no fix
    const DetailScan& r = scan.result();
    ASSERT_EQ(r.Details.size(), 3u);
    EXPECT_EQ(r.Details[1].time_text(), "12:00:03.0");
    DetailTexts t = r.texts.get(r.Details[1].texts);
    // Not the 170.0 of second 1 either: quality 0 replaced it with placeholders, and quality 4
    // makes the fix valid but leaves those in place.
    EXPECT_EQ(t.kind, AltitudeKind::placeholder);
    EXPECT_EQ(t.SATinUse, "--");
    EXPECT_EQ(t.HDOP, "0.0");
    EXPECT_EQ(t.HoeheMinus, "0.0");
    // Quality 2 brings in its own values, as quality 1 does.
    EXPECT_EQ(r.texts.get(r.Details[2].texts).kind, AltitudeKind::number);
    EXPECT_EQ(r.Details[2].Hoehe, 175.0);
}

TEST(DetailScan, OnlyPoorQualitiesGiveRecordsWithoutValues) {
    // Quality 0 and then only 4 and 5: the records carry the placeholders,
    // speed and distance 0.0, and there are no extremes.
    Scan quality_zero_first(true);
    quality_zero_first.feed(gga(hhmmss(0), 48.0, 16.0, 0, 0.0));
    for (int k = 1; k < 4; ++k) {
        quality_zero_first.feed(gga(hhmmss(k), 48.0 + k * 0.0001, 16.0, k % 2 ? 4 : 5, 170.0));
        quality_zero_first.feed(rmc(hhmmss(k), "041006", 48.0 + k * 0.0001, 16.0, 20.0));
    }
    DetailScan& a = quality_zero_first.result();
    ASSERT_EQ(a.Details.size(), 3u);
    EXPECT_FALSE(a.Max);
    for (size_t k = 0; k < 3; ++k) {
        // The RMC lines say 20 knots and the positions move, yet speed and distance stay 0.0 in
        // all three records, not just in the first as with quality 1.
        EXPECT_EQ(a.Details[k].KMh, 0.0);
        EXPECT_EQ(a.Details[k].Distance_all, 0.0);
        EXPECT_EQ(a.texts.get(a.Details[k].texts).SATinUse, "--");
    }
    // Unlike a missing altitude, a placeholder does enter the altitude line, at 0.0.
    EXPECT_EQ(quality_zero_first.tuples.substr(quality_zero_first.tuples.size() - 5), ",0.0 ");

    // Only 4 and 5 from the start: no GGA sentence ever set the values. The
    // records have empty texts and no altitude, and the altitude line skips them.
    Scan rtk_only(true);
    rtk_only.feed(gga(hhmmss(0), 48.0, 16.0, 4, 170.0));
    rtk_only.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 20.0));
    DetailScan& b = rtk_only.result();
    ASSERT_EQ(b.Details.size(), 1u);
    DetailTexts t = b.texts.get(b.Details[0].texts);
    EXPECT_EQ(t.kind, AltitudeKind::none);
    EXPECT_EQ(t.SATinUse, "");
    // The date comes from the RMC, so it is there even when no GGA has set the other texts.
    EXPECT_EQ(t.Datum, "04.10.06");
    EXPECT_EQ(rtk_only.tuples, "");
}

TEST(DetailScan, OtherTalkersGiveNoRecord) {
    Scan scan;
    for (int k = 0; k < 3; ++k) {
        std::string g = gga(hhmmss(k), 48.0, 16.0, 1, 170.0), m = rmc(hhmmss(k), "041006", 48.0, 16.0, 5.0);
        // Turns $GPGGA into $GNGGA, which feed() passes to no scanner method. The RMC lines keep
        // their GP but find no fix state, so they give no record.
        scan.feed(g.replace(1, 2, "GN"));
        scan.feed(m);
    }
    EXPECT_TRUE(scan.result().Details.empty());
    EXPECT_EQ(scan.tuples, "");
}

TEST(DetailScan, LineTuples) {
    Scan speed(false), altitude(true);
    for (Scan* s : {&speed, &altitude}) {
        s->feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 17.93));
        s->feed(gga(hhmmss(1), 48.2137016667, 16.3745833333, 1, 174.5));
        // The position is in degrees and minutes: 4814.9911 is 48 + 14.9911 / 60 = 48.2498516667.
        s->feed("$GPRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A*58");
        s->feed("$GPRMC,202553.000,A,4814.9921,N,01623.4331,E,17.93,221.77,041006,,,A*58");
    }
    // The height is three times the speed: 17.93 x 1.852 x 3 = 99.61908. The first record has
    // speed 0.0 and so stands at 0.0.
    EXPECT_EQ(speed.tuples, "16.3905516667,48.2498516667,0.0 16.3905516667,48.2498683333,99.61908 ");
    EXPECT_EQ(altitude.tuples, "16.3905516667,48.2498516667,174.5 16.3905516667,48.2498683333,174.5 ");
}

TEST(DetailScan, BrokenRmcLineEmptiesThePosition) {
    Scan scan;
    scan.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 5.0));
    scan.feed(with_checksum("GPRMC,120001.000,V,,,,,,,041006,,,N"));
    scan.feed(gga(hhmmss(1), 48.0, 16.0, 1, 170.0));  // creates the extremes where no position is
    const auto& max = scan.result().Max;
    ASSERT_TRUE(max);
    // An extreme can have a value without a place, so code that uses one has to test `where`
    // first. The position of second 0 is not kept as a substitute.
    EXPECT_FALSE(max->lowest.where);
    EXPECT_TRUE(max->speed.where);
}

TEST(DetailScan, UnreadableAltitudeIsKeptAsTextAndLeavesTheExtremes) {
    Scan scan(true);
    scan.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 5.0));
    scan.feed(gga(hhmmss(1), 48.0, 16.0, 1, 170.0));
    scan.feed(rmc(hhmmss(1), "041006", 48.0001, 16.0, 5.0));
    scan.feed(gga(hhmmss(2), 48.0001, 16.0, 1, 180.0));
    scan.feed(rmc(hhmmss(2), "041006", 48.0002, 16.0, 30.0));
    // Only the altitude field is empty; satellites, HDOP and geoid height are filled in and still
    // taken over.
    scan.feed(with_checksum("GPGGA,120003.000,4800.0120,N,01600.0000,E,1,03,2.5,,M,43.4,M,,0000"));
    scan.feed(rmc(hhmmss(3), "041006", 48.0003, 16.0, 5.0));
    const DetailScan& r = scan.result();
    ASSERT_EQ(r.Details.size(), 3u);
    DetailTexts t = r.texts.get(r.Details[2].texts);
    EXPECT_EQ(t.kind, AltitudeKind::unreadable);
    EXPECT_EQ(t.altitude, "");
    EXPECT_EQ(t.SATinUse, "03");
    // The missing altitude does not stop the speed from being worked out.
    EXPECT_GT(r.Details[2].KMh, 0.0);
    EXPECT_EQ(r.Max->lowest.value, 170.0);
    EXPECT_EQ(r.Max->highest.value, 180.0);
    EXPECT_DOUBLE_EQ(r.Max->speed.value, 30 * 1.852);
    // Two tuples: the fix without altitude is left out of the altitude line.
    EXPECT_EQ(std::count(scan.tuples.begin(), scan.tuples.end(), ' '), 2);
}

TEST(DetailScan, CutOffGgaLineIsIgnored) {
    Scan scan;
    scan.feed(rmc(hhmmss(0), "041006", 48.0, 16.0, 5.0));
    scan.feed(gga(hhmmss(1), 48.0, 16.0, 1, 170.0));
    // Cut off inside the altitude: if this line were used, 12 would become the lowest altitude and
    // the satellites would read 07.
    scan.feed("$GPGGA,120002.000,4800.0000,N,01600.0000,E,1,07,0.9,12");
    scan.feed(rmc(hhmmss(2), "041006", 48.0001, 16.0, 5.0));
    scan.feed("$GPGGA,120003.000,4800.0000,N,01600.0000,E,1,07");
    const DetailScan& r = scan.result();
    // The RMC of second 2 still makes a record, with the values of the complete GGA of second 1.
    ASSERT_EQ(r.Details.size(), 1u);
    EXPECT_EQ(r.Details[0].Hoehe, 170.0);
    EXPECT_EQ(r.texts.get(r.Details[0].texts).SATinUse, "08");
    EXPECT_EQ(r.Max->lowest.value, 170.0);
}

namespace {

// Fixes on a circle of `radius_m` around (48, 16), `per_second` a second,
// a quarter turn in `seconds`; GGA before RMC.
DetailScan circle(double radius_m, int per_second, int seconds, double degrees_per_second = 20) {
    Scan scan;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < seconds * per_second; ++k) {
        double a = degrees_per_second * k / per_second * pi / 180;
        double lat = 48.0 + radius_m * std::sin(a) / metres_per_degree;
        // The cosine widens the longitude steps so that the track is a circle in metres and not an
        // ellipse.
        double lon = 16.0 + radius_m * std::cos(a) / (metres_per_degree * std::cos(48.0 * pi / 180));
        char time[16];
        // The fraction counts milliseconds, so per_second has to divide 1000 evenly: 5 gives .000,
        // .200, .400 and so on. The minute is fixed, which limits a track to 60 seconds.
        std::snprintf(time, sizeof time, "1200%02d.%03d", k / per_second, k % per_second * (1000 / per_second));
        scan.feed(gga(time, lat, lon, 1, 170.0));
        scan.feed(rmc(time, "041006", lat, lon, 10.0));
    }
    // result() returns a reference into the local scan, so without std::move the whole result
    // would be copied.
    return std::move(scan.result());
}

}  // namespace

TEST(DetailScan, CurveRadiusGoesToTheMiddleWholeSecond) {
    DetailScan r = circle(60.0, 1, 5);
    ASSERT_EQ(r.Details.size(), 5u);
    EXPECT_FALSE(r.Details[0].has_radius());
    // A radius needs a fix a second before and one a second after, so record k can get it only
    // once record k + 1 has been read.
    for (size_t k = 1; k < 4; ++k) {
        ASSERT_TRUE(r.Details[k].has_radius()) << k;
        EXPECT_NEAR(r.Details[k].radius, 60.0, 3.0) << k;
    }
    EXPECT_FALSE(r.Details[4].has_radius());  // no third fix after it
}

TEST(DetailScan, OnlyWholeSecondsTakePartInTheCurve) {
    DetailScan half = circle(60.0, 2, 4);
    ASSERT_EQ(half.Details.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        bool whole = k % 2 == 0;
        // Whole seconds are the indices 0, 2, 4 and 6. The first and the last lack a neighbour,
        // which leaves 2 and 4.
        EXPECT_EQ(half.Details[k].has_radius(), whole && k > 0 && k < 6) << k;
    }
    // At five fixes a second the middle fix is the sixth from the end when
    // the next whole second arrives; at ten it is the eleventh, out of reach.
    DetailScan five = circle(60.0, 5, 4);
    // Whole seconds are the indices 0, 5, 10 and 15 here, so index 5 gets its radius when index 10
    // is read.
    EXPECT_TRUE(five.Details[5].has_radius());
    DetailScan ten = circle(60.0, 10, 4);
    for (size_t k = 0; k < ten.Details.size(); ++k) EXPECT_FALSE(ten.Details[k].has_radius()) << k;
}

TEST(DetailScan, StandingStillOrInLineGivesNoRadius) {
    // Radius 0 puts all fixes on one point although the RMC lines still say 10 knots, so a curve
    // has to come from the positions and not from the speed.
    DetailScan still = circle(0.0, 1, 4);
    for (size_t k = 0; k < still.Details.size(); ++k) EXPECT_FALSE(still.Details[k].has_radius()) << k;
    // Due north in equal steps: no east offset, so no radius.
    Scan north;
    for (int k = 0; k < 4; ++k) {
        north.feed(gga(hhmmss(k), 48.0 + k * 0.0001, 16.0, 1, 170.0));
        north.feed(rmc(hhmmss(k), "041006", 48.0 + k * 0.0001, 16.0, 10.0));
    }
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(north.result().Details[k].has_radius()) << k;
}
