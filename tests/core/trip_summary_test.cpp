#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "summary/summary_view.h"
#include "app/core/run.h"
#include "kml/kml_file.h"
#include "support/ride_log.h"
#include "support/test_support.h"
#include "text/csv_record.h"
#include "text/number_text.h"
#include "summary/summary_csv.h"
#include "summary/summary_log.h"
#include "summary/summary_builder.h"
#include "summary/trip_summary_texts.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::RideFix;

namespace {

const double any = std::numeric_limits<double>::quiet_NaN();

class TripSummaryTest : public test::ScratchDir {
protected:
    TripSummary summary_of(const std::string& log) {
        test::write_file(path("t.log"), log);
        test::RecordingHost host;
        return summarize(path("t.log"), host).summary;
    }
};

// North-east at 36 km/h (10 m a second), standing still after stop_from
// until stop_to. (Due north or east, the detail geometry finds curves of a
// few hundred metres in the rounding of positions on one meridian.)
RideFix along(double t, double stop_from = 1e9, double stop_to = 1e9) {
    const double moving = t < stop_from ? t : t < stop_to ? stop_from : t - (stop_to - stop_from);
    const bool stopped = t > stop_from && t <= stop_to;
    const double d = 10 * moving / std::sqrt(2.0);
    return RideFix{t, d, d, stopped ? 0.0 : 36.0, 200.0};
}

}  // namespace

TEST(ClimbCounter, SwingsBelowTheHysteresisDontCount) {
    struct Case {
        std::vector<double> altitudes;
        double climb, descent;
    } cases[] = {
        {{}, 0, 0},
        {{100, 104, 100, 104, 100, 101}, 0, 0},   // noise of 4 m
        {{100, 105, 100}, 5, 5},                  // the hysteresis itself counts
        {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}, 10, 0},  // a steady climb counts whole
        {{100, 97, 147}, 50, 0},                  // from the lowest point before the first swing
        {{100, 120, 117, 120, 140}, 40, 0},       // a dip of 3 m leaves the climb one
        {{100, 120, 110, 130, 100}, 40, 40},
        {{100, 96, 104, 60}, 8, 44},              // a rise of 8 m from the lowest point counts
    };
    for (const auto& c : cases) {
        ClimbCounter counter(5.0);
        for (double a : c.altitudes) counter.add(a);
        EXPECT_DOUBLE_EQ(counter.climb(), c.climb) << ::testing::PrintToString(c.altitudes);
        EXPECT_DOUBLE_EQ(counter.descent(), c.descent) << ::testing::PrintToString(c.altitudes);
    }
}

// Small rides with known answers. Distances, speeds and times are those of
// the detail track: the first fix has no speed yet, and a pause is measured
// from its first slow fix to its last.
TEST_F(TripSummaryTest, SmallRidesWithKnownAnswers) {
    // A curve of 100 m at 54 km/h, heading from 19 to 71 degrees north of
    // east: chords running close to north-south or east-west would leave
    // the detail geometry's radius a few per cent off.
    constexpr double R = 100.0, v = 15.0, a0 = 3.14159265358979323846 / 4 - 0.45;
    struct Case {
        const char* name;
        std::vector<RideFix> ride;
        std::uint64_t fixes;
        double km, elapsed, moving;
        std::uint64_t pauses;
        double pause_s, top_speed, lean, g, climb, descent;
    } cases[] = {
        {"straight at 36 km/h for five minutes", test::sampled(300, 1, [](double t) { return along(t); }), 301, 3.0,
         300, 300, 0, 0, 36.0, any, any, 0, 0},
        // A minute, five minutes standing, a minute: the pause runs from
        // the first fix standing (t = 61) to the last (t = 360).
        {"one five-minute pause", test::sampled(420, 1, [](double t) { return along(t, 60, 360); }), 421, 1.2, 420,
         420 - 299, 1, 299, 36.0, any, any, 0, 0},
        // lean = atan(v^2 / (R g)), G = sqrt(1 + (v^2 / (R g))^2)
        {"a curve of 100 m at 54 km/h", test::sampled(6, 1, [&](double t) {
             const double a = a0 + v * t / R;
             return RideFix{0, R * (std::sin(a) - std::sin(a0)), R * (std::cos(a0) - std::cos(a)), v * 3.6, 200.0,
                            std::fmod(90 - a * 180 / 3.14159265358979323846 + 360, 360)};
         }),
         7, 6 * 2 * R * std::sin(v / R / 2) / 1000, 6, 6, 0, 0, 54.0,
         std::atan(v * v / (R * 9.81)) * 180 / 3.14159265358979323846,
         std::sqrt(1 + std::pow(v * v / (R * 9.81), 2)), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TripSummary s = summary_of(test::ride_log(c.ride));
        EXPECT_EQ(s.fixes, c.fixes);
        EXPECT_NEAR(s.distance_km, c.km, 0.002);
        ASSERT_TRUE(s.elapsed_s && s.moving_s);
        EXPECT_DOUBLE_EQ(*s.elapsed_s, c.elapsed);
        EXPECT_DOUBLE_EQ(*s.moving_s, c.moving);
        EXPECT_EQ(s.pauses, c.pauses);
        EXPECT_EQ(s.pause_s, c.pause_s);
        ASSERT_TRUE(s.speed && s.lean && s.g);
        EXPECT_NEAR(s.speed->value, c.top_speed, 0.002);
        if (!std::isnan(c.lean)) {
            EXPECT_NEAR(s.lean->value, c.lean, 0.05);
            EXPECT_NEAR(s.g->value, c.g, 0.001);
        } else {
            EXPECT_NEAR(s.lean->value, 0.0, 0.1);  // straight on
            EXPECT_NEAR(s.g->value, 1.0, 0.0001);
        }
        EXPECT_DOUBLE_EQ(s.climb, c.climb);
        EXPECT_DOUBLE_EQ(s.descent, c.descent);
        // Averages over the moving and the elapsed time.
        std::vector<SummaryRow> rows = summary_rows(s, {});
        ASSERT_EQ(rows.size(), 19u);
        EXPECT_EQ(rows[6].value, fixed(s.distance_km / (c.moving / 3600), 2) + " km/h");
        EXPECT_EQ(rows[7].value, fixed(s.distance_km / (c.elapsed / 3600), 2) + " km/h");
    }
}

TEST_F(TripSummaryTest, ClimbAndDescentIgnoreReceiverNoise) {
    // Flat for 20 s, up 50 m, down 50 m, at a metre a second, with receiver
    // noise of +-2 m on every fix: each noisy step would add 4 m to a plain sum.
    auto ride = test::sampled(120, 1, [](double t) {
        const int k = static_cast<int>(t);
        const double base = k < 20 ? 100 : k < 70 ? 100 + (k - 20) : 150 - (k - 70);
        return RideFix{t, 7 * t, 7 * t, 36, base + (k % 2 ? -2 : 2)};
    });
    TripSummary s = summary_of(test::ride_log(ride));
    ASSERT_TRUE(s.lowest && s.highest);
    EXPECT_GE(s.climb, 50);
    EXPECT_LE(s.climb, 54);
    EXPECT_GE(s.descent, 50);
    EXPECT_LE(s.descent, 54);
    EXPECT_DOUBLE_EQ(s.climb, *s.highest - 98);  // from the lowest fix before the climb
}

// A log with no RMC sentence at all (of any talker) has no fix to give,
// however good its GGA sentences are, and says so.
TEST_F(TripSummaryTest, LogWithoutFixesSaysSo) {
    const std::string ride = test::ride_log(test::sampled(30, 1, [](double t) { return along(t); }));
    auto without = [&](const std::string& kind) {
        std::string out;
        for (size_t at = 0, end; at < ride.size(); at = end + 1) {
            end = ride.find('\n', at);
            const std::string line = ride.substr(at, end - at);
            if (line.find(kind) == std::string::npos) out += line + "\n";
        }
        return out;
    };
    std::string gn;  // the same sentences from the combined talker, with their checksums
    for (size_t at = 0, end; at < ride.size(); at = end + 1) {
        end = ride.find('\n', at);
        const std::string line = ride.substr(at, end - at);
        gn += (line.rfind("$GP", 0) == 0 ? test::with_checksum("GN" + line.substr(3, line.find('*') - 3)) : line) + "\n";
    }
    const struct {
        const char* name;
        std::string log;
        const char* note;
    } cases[] = {
        {"empty", "", "keine RMC-S\xC3\xA4tze im Log"},
        {"no good fix", "$GPTXT,start\n" + test::gga("100000.000", 48.2, 16.3, 0, 170) + "\n" +
                            test::rmc("100000.000", "140626", 48.2, 16.3, 10) + "\n$GPTXT,end\n",
         "keine GPS-Fixes im Log"},
        {"good GGA sentences, no RMC", without("RMC"), "keine RMC-S\xC3\xA4tze im Log"},
        {"RMC of another talker", gn, "keine GPS-Fixes im Log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TripSummary s = summary_of(c.log);
        EXPECT_EQ(s.fixes, 0u);
        EXPECT_TRUE(summary_rows(s, {}).empty());
        EXPECT_FALSE(s.start_position);
        std::vector<std::string> row = summary_csv_values("t.log", s);
        ASSERT_EQ(row.size(), summary_csv_header().size());
        EXPECT_EQ(row[0], "t.log");
        EXPECT_EQ(row[1], "0");
        for (size_t k = 2; k + 1 < row.size(); ++k) EXPECT_EQ(row[k], "") << summary_csv_header()[k];
        EXPECT_EQ(row.back(), c.note);

        EXPECT_EQ(summary_log_lines(s, {}), std::vector<std::string>{std::string("   Statistik: ") + c.note});
    }
}

TEST_F(TripSummaryTest, TimesThatDontConvertAreUnknownNotMadeUp) {
    std::string log = test::ride_log(test::sampled(10, 1, [](double t) { return along(t); }));
    for (size_t at; (at = log.find(",140626,")) != std::string::npos;) log.replace(at, 8, ",1406xx,");
    TripSummary s = summary_of(log);
    EXPECT_EQ(s.fixes, 11u);
    EXPECT_FALSE(s.start || s.end || s.elapsed_s || s.moving_s);
    std::vector<SummaryRow> rows = summary_rows(s, {});
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[2].value, "unbekannt");
    EXPECT_EQ(rows[4].value, "unbekannt");
    EXPECT_EQ(rows[6].value, "unbekannt");  // an average without a time: unknown, as every unknown value
    EXPECT_EQ(rows[7].value, "unbekannt");
    EXPECT_EQ(rows[8].value, "36.00 km/h");  // no time to give for it
}

// The summary's highest speed and lowest and highest point are the values
// of the detail track's maxima markers, which the scan takes where no
// accepted fix stands: a lower GGA sentence followed by another before the
// next fix, a higher one with no RMC sentence after it, and a fix at its
// predecessor's place, whose record shows 0.0 km/h (no distance) though its
// speed counts. The speed's time is that fix's. Without markers (a single
// GGA sentence before the fixes) the fixes' own values stand; without a
// fix of known altitude the points are unknown, markers or not.
TEST_F(TripSummaryTest, ExtremesAreThoseOfTheMaximaMarkers) {
    const double a = 48.2, b = 48.201, c = 48.202, e = 16.3;
    auto lines = [](std::initializer_list<std::string> l) {
        std::string out = "$GPTXT,start\n";  // a log's first and last lines are never read
        for (const std::string& s : l) out += s + "\n";
        return out + "$GPTXT,end\n";
    };
    // A good fix of two dimensions: its altitude field is empty.
    const std::string no_altitude = test::with_checksum("GPGGA,100001.000," + test::ddmm(a, 2) + ",N," +
                                                        test::ddmm(e, 3) + ",E,1,08,1.0,,M,43.4,M,,0000");
    struct Case {
        const char* name;
        std::string log;
        bool markers;
        const char* speed;  // the summary's row, its time included
        const char* lowest;
        const char* highest;
    } cases[] = {
        {"extremes off the fixes",
         lines({test::gga("100000.000", a, e, 1, 200), test::rmc("100000.000", "140626", a, e, 10),
                test::gga("100001.000", a, e, 1, 200), test::gga("100001.000", a, e, 1, 180),
                test::gga("100001.000", a, e, 1, 200), test::rmc("100001.000", "140626", b, e, 20),
                test::gga("100002.000", b, e, 1, 210), test::rmc("100002.000", "140626", b, e, 54),
                test::gga("100003.000", c, e, 1, 205), test::rmc("100003.000", "140626", c, e, 30),
                test::gga("100004.000", c, e, 1, 260)}),
         true, "100.01 km/h um 12:00:02.0", "180.0 m", "260.0 m"},
        {"no markers",
         lines({test::gga("100000.000", a, e, 1, 200), test::rmc("100000.000", "140626", a, e, 10),
                test::rmc("100001.000", "140626", b, e, 20)}),
         false, "0.00 km/h", "200.0 m", "200.0 m"},  // no time for a speed no fix reached
        {"markers, but no fix of known altitude",
         lines({test::rmc("100000.000", "140626", a, e, 10), test::gga("100000.000", a, e, 1, 300), no_altitude,
                test::rmc("100001.000", "140626", b, e, 20)}),
         // Its only fix shows 0.0 km/h (no distance yet), but its speed counts.
         true, "37.04 km/h um 12:00:01.0", "unbekannt", "unbekannt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(path("t.log"), c.log);
        test::RecordingHost host;
        Log log(host);
        FileList files{path("t.log").string()};
        ASSERT_TRUE(KML_Erstellen("Details_Speed_Speed:Statistik", files, log, Reading{})) << host.errors;
        auto row = [&](const std::string& label) {
            size_t at = host.text.find("      " + label + ":");
            if (at == std::string::npos) return std::string("(none)");
            at = host.text.find_first_not_of(' ', at + 7 + label.size());
            return host.text.substr(at, host.text.find('\n', at) - at);
        };
        EXPECT_EQ(row("H\xC3\xB6" "chstgeschwindigkeit"), c.speed) << host.text;
        EXPECT_EQ(row("Tiefster Punkt"), c.lowest);
        EXPECT_EQ(row("H\xC3\xB6" "chster Punkt"), c.highest);

        const std::string kml = test::read_document(path("t_Details_Sp_Sp.kml"));
        auto marker = [&](const std::string& name) {
            size_t at = kml.find("<name>" + name);
            if (at == std::string::npos) return std::string("(none)");
            at += 6 + name.size();
            return kml.substr(at, kml.find('<', at) - at);
        };
        if (!c.markers) {
            EXPECT_EQ(marker("max. Speed: "), "(none)");
            continue;
        }
        const std::string speed = row("H\xC3\xB6" "chstgeschwindigkeit");
        EXPECT_EQ(marker("max. Speed: "), speed.substr(0, speed.find(" um ")));
        if (std::string(c.lowest) != "unbekannt") {
            EXPECT_EQ(marker("min. Height: "), c.lowest);
            EXPECT_EQ(marker("max. Height: "), c.highest);
        }
    }
}

TEST(CsvRecord, QuotesWhatRfc4180Needs) {
    EXPECT_EQ(csv_record({"a", "b c", "", "1.5"}), "a,b c,,1.5\n");
    EXPECT_EQ(csv_record({"a,b", "say \"hi\"", "two\nlines", " padded", "x"}),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",x\n");
    EXPECT_EQ(csv_record({"M\xC3\xBCller.log"}), "M\xC3\xBCller.log\n");  // UTF-8 passes as it is
}

// The sample ride, as the README shows it: the log block after the Output
// line, the placemark of the "Statistik" folder and the CSV row.
TEST_F(TripSummaryTest, SampleRideByteForByte) {
    fs::copy_file(fs::path(PLENVIX_SOURCE_DIR) / "samples" / "ride.nmea", path("ride.nmea"));
    test::RecordingHost host;
    Log log(host);
    FileList files{path("ride.nmea").string()};
    std::vector<std::string> seen;
    ASSERT_TRUE(KML_Erstellen("Statistik", files, log, Reading{}, [&](const std::string& base, const TripSummary& s) {
        seen.push_back(base);
        summary_table(path("season.csv")).append({summary_csv_values(base, s)});
    }));
    EXPECT_EQ(seen, std::vector<std::string>{"ride.nmea"});

    const std::string block =
        "   Output: ride_Statistik.kml\n"
        "   Statistik:\n"
        "      Fixes:                  478\n"
        "      Strecke:                6.322 km\n"
        "      Start:                  14.06.2026 11:58:31.0\n"
        "      Ende:                   14.06.2026 12:06:28.0\n"
        "      Gesamtzeit:             0:07:57\n"
        "      Fahrzeit:               0:05:57\n"
        "      Schnitt Fahrzeit:       63.75 km/h\n"
        "      Schnitt gesamt:         47.71 km/h\n"
        "      H\xC3\xB6" "chstgeschwindigkeit:  88.88 km/h um 12:00:52.0\n"
        "      Tiefster Punkt:         146.3 m\n"
        "      H\xC3\xB6" "chster Punkt:         504.2 m\n"
        "      Anstieg:                356 m\n"
        "      Abstieg:                28 m\n"
        "      Max. Schr\xC3\xA4" "glage:        23.6 Grad um 11:58:35.0\n"
        "      Max. Schr\xC3\xA4" "glage links:  23.6 Grad um 11:58:35.0\n"
        "      Max. Schr\xC3\xA4" "glage rechts: 20.8 Grad um 12:04:51.0\n"
        "      Max. G:                 1.09 G um 11:58:35.0\n"
        "      Schr\xC3\xA4" "glage aus:         Geschwindigkeit und Kurs\n"
        "      Pausen:                 1, zusammen 0:02:00\n"
        "\n\n  ---  All Files are processed ---\n\n";
    ASSERT_GE(host.text.size(), block.size());
    EXPECT_EQ(host.text.substr(host.text.size() - block.size()), block);

    const std::string kml = test::read_document(path("ride_Statistik.kml"));
    const std::string placemark =
        "\t<Folder>\n"
        "\t\t<name>Statistik</name>\n"
        "\t\t<open>0</open>\n"
        "\t\t<visibility>1</visibility>\n"
        "\t\t<Placemark>\n"
        "\t\t\t<name>Statistik</name>\n"
        "\t\t\t<description> <![CDATA[<TABLE><TR><TD colspan=2><b>Statistik</b></TD></TR>"
        "<TR><TD width=150>Fixes</TD><TD>478</TD></TR>"
        "<TR><TD width=150>Strecke</TD><TD>6.322 km</TD></TR>"
        "<TR><TD width=150>Start</TD><TD>14.06.2026 11:58:31.0</TD></TR>"
        "<TR><TD width=150>Ende</TD><TD>14.06.2026 12:06:28.0</TD></TR>"
        "<TR><TD width=150>Gesamtzeit</TD><TD>0:07:57</TD></TR>"
        "<TR><TD width=150>Fahrzeit</TD><TD>0:05:57</TD></TR>"
        "<TR><TD width=150>Schnitt Fahrzeit</TD><TD>63.75 km/h</TD></TR>"
        "<TR><TD width=150>Schnitt gesamt</TD><TD>47.71 km/h</TD></TR>"
        "<TR><TD width=150>H\xC3\xB6" "chstgeschwindigkeit</TD><TD>88.88 km/h um 12:00:52.0</TD></TR>"
        "<TR><TD width=150>Tiefster Punkt</TD><TD>146.3 m</TD></TR>"
        "<TR><TD width=150>H\xC3\xB6" "chster Punkt</TD><TD>504.2 m</TD></TR>"
        "<TR><TD width=150>Anstieg</TD><TD>356 m</TD></TR>"
        "<TR><TD width=150>Abstieg</TD><TD>28 m</TD></TR>"
        "<TR><TD width=150>Max. Schr\xC3\xA4" "glage</TD><TD>23.6 Grad um 11:58:35.0</TD></TR>"
        "<TR><TD width=150>Max. Schr\xC3\xA4" "glage links</TD><TD>23.6 Grad um 11:58:35.0</TD></TR>"
        "<TR><TD width=150>Max. Schr\xC3\xA4" "glage rechts</TD><TD>20.8 Grad um 12:04:51.0</TD></TR>"
        "<TR><TD width=150>Max. G</TD><TD>1.09 G um 11:58:35.0</TD></TR>"
        "<TR><TD width=150>Schr\xC3\xA4" "glage aus</TD><TD>Geschwindigkeit und Kurs</TD></TR>"
        "<TR><TD width=150>Pausen</TD><TD>1, zusammen 0:02:00</TD></TR></TABLE>]]> </description>\n"
        "\t\t\t<Style>\n"
        "\t\t\t\t<IconStyle>\n"
        "\t\t\t\t\t<color>ffffff00</color>\n"
        "\t\t\t\t\t<scale>1.0</scale>\n"
        "\t\t\t\t\t<Icon>\n"
        "\t\t\t\t\t\t<href>" + target_icon() + "</href>\n"
        "\t\t\t\t\t</Icon>\n"
        "\t\t\t\t</IconStyle>\n"
        "\t\t\t\t<LabelStyle>\n"
        "\t\t\t\t\t<color>ffffff00</color>\n"
        "\t\t\t\t\t<scale>1.2</scale>\n"
        "\t\t\t\t</LabelStyle>\n"
        "\t\t\t</Style>\n"
        "\t\t\t<Point>\n"
        "\t\t\t\t<extrude>0</extrude>\n"
        "\t\t\t\t<altitudeMode>clampToGround</altitudeMode>\n"
        "\t\t\t\t<coordinates>16.3746066667,48.2137083333,0.0</coordinates>\n"
        "\t\t\t</Point>\n"
        "\t\t</Placemark>\n"
        "\t</Folder>\n";
    EXPECT_NE(kml.find(placemark), std::string::npos) << kml;

    EXPECT_EQ(test::read_document(path("season.csv")),
              "\xEF\xBB\xBFLog,Fixes,Strecke (km),Start,Ende,Gesamtzeit,Fahrzeit,Schnitt Fahrzeit (km/h),"
              "Schnitt gesamt (km/h),H\xC3\xB6" "chstgeschwindigkeit (km/h),Zeit H\xC3\xB6" "chstgeschwindigkeit,"
              "Tiefster Punkt (m),H\xC3\xB6" "chster Punkt (m),Anstieg (m),Abstieg (m),"
              "Max. Schr\xC3\xA4" "glage (Grad),"
              "Zeit Max. Schr\xC3\xA4" "glage,Max. G,Zeit Max. G,Pausen,Pausen zusammen,Hinweis\n"
              "ride.nmea,478,6.322,14.06.2026 11:58:31.0,14.06.2026 12:06:28.0,0:07:57,0:05:57,63.75,47.71,88.88,"
              "14.06.2026 12:00:52.0,146.3,504.2,356,28,23.6,14.06.2026 11:58:35.0,1.09,14.06.2026 11:58:35.0,1,"
              "0:02:00,\n");
}

// A season of logs: each run appends, the header comes once, and a
// spreadsheet reader (Python's csv module here) finds one row per log
// whatever its name holds.
TEST_F(TripSummaryTest, CsvOverThreeLogsOpensAsThreeRows) {
    const std::string ride = test::ride_log(test::sampled(60, 1, [](double t) { return along(t); }));
#ifdef _WIN32
    const std::string odd = "a, fast.log";  // Windows names hold no quotes
#else
    const std::string odd = "a, \"fast\".log";
#endif
    test::write_file(path(odd), ride);
    test::write_file(path("b.log"), ride);
    test::write_file(path("empty.log"), "nothing here\n");
    auto r = test::run_cli({"--summary-csv", "season.csv", odd, "b.log"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    fs::create_directory(path("sub"));
    r = test::run_cli({"--summary-csv", "../season.csv", "--details", "Speed_Speed", "../empty.log"}, path("sub"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(path("empty_Details_Sp_Sp.kml")));
    EXPECT_NE(r.out.find("   Statistik: keine RMC-S\xC3\xA4tze im Log\n"), std::string::npos) << r.out;

    if (!test::shell_tools) GTEST_SKIP() << "reads the CSV back with the build machine's Python";
    const std::string script =
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
        "for r in rows: print(len(r), r[0], r[1], r[2], r[-1], sep='|')\n";
    test::write_file(path("rows.py"), script);
    std::string cmd = "python3 '" + path("rows.py").string() + "' '" + path("season.csv").string() + "' > '" +
                      path("rows.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(test::read_file(path("rows.txt")),
              "22|Log|Fixes|Strecke (km)|Hinweis\n"
              "22|" + odd + "|61|0.600|\n"
              "22|b.log|61|0.600|\n"
              "22|empty.log|0||keine RMC-S\xC3\xA4tze im Log\n");
}
