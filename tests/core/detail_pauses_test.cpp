/*
 * Checks how stops in a ride are found, measured and shown. The PauseTracker tests feed it
 * synthetic records directly and compare the durations it holds, both while records still arrive
 * and after finish(). The DetailMarkers tests go the whole way instead: a log is built or read as
 * text, converted into a KML document, and the pause and maxima markers are cut out of that
 * document by string search. They work in a scratch directory, where the converted document is
 * also read as t.kml. Pause markers are further compared with what summarize() counts for the same
 * log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "summary/summary_view.h"
#include "kml/kml_file.h"
#include "support/test_support.h"
#include "tracks/builders.h"
#include "fixes/pauses.h"

using namespace plenvix;
using plenvix::test::gga;
using plenvix::test::rmc;

namespace {

constexpr std::int64_t t0 = 1159964692;  // 4 October 2006, 12:24:52 UTC

// Feeds a record a second from `from` to `to` (inclusive) at one place.
void stay(PauseTracker& p, std::int64_t from, std::int64_t to, double kmh, double north, double east) {
    // Both ends are fed, so a stop from 0 to 95 is 96 records but lasts 95 seconds.
    for (std::int64_t t = from; t <= to; ++t) p.track(kmh, north, east, t0 + t);
}

std::vector<std::int64_t> durations(const PauseTracker& p) {
    std::vector<std::int64_t> out;
    // Reads the list as it stands, including a stop that is still open: without a moving record or
    // finish(), a stop of 20 s is listed although it is below the limit of 30 s.
    for (const auto& e : p.pauses()) out.push_back(e.Anzahl);
    return out;
}

using D = std::vector<std::int64_t>;

}  // namespace

TEST(SekNachHMS, MinutesAndSeconds) {
    EXPECT_EQ(Sek_nach_HMS(95), "01 Min 35 Sek");
    EXPECT_EQ(Sek_nach_HMS(61), "01 Min 01 Sek");
    EXPECT_EQ(Sek_nach_HMS(600), "10 Min 00 Sek");
    // There is no hour field: 7500 / 60 gives 125 minutes, and the minutes simply grow to three
    // digits.
    EXPECT_EQ(Sek_nach_HMS(7500), "125 Min 00 Sek");
    EXPECT_EQ(Sek_nach_HMS(0), "00 Min 00 Sek");
}

TEST(PauseTracker, StopMeasuredFromItsFirstSlowRecord) {
    PauseTracker p;
    stay(p, 0, 95, 2.0, 48.0, 16.0);
    stay(p, 96, 100, 30.0, 48.01, 16.0);
    p.finish();
    EXPECT_EQ(durations(p), (D{95}));
    // The pause keeps the place of the slow records, not 48.01 where the ride goes on.
    EXPECT_EQ(p.pauses()[0].Koordinaten.north, 48.0);
}

TEST(PauseTracker, ShortStopsAreDropped) {
    struct Case {
        std::int64_t seconds;
        D left;
    } cases[] = {{29, D{}}, {30, D{30}}, {60, D{60}}, {61, D{61}}};
    // A stop of 30 s is the shortest that stays. 60 and 61 are both kept here, while
    // PauseMarkersForStopsOverAMinute expects a marker for 61 only, so the tracker's limit and the
    // marker's limit are separate rules.
    for (const auto& c : cases) {
        PauseTracker p;
        stay(p, 0, 10, 30.0, 47.0, 16.0);  // moving first: the placeholder stays until the stop
        stay(p, 11, 11 + c.seconds, 0.0, 48.0, 16.0);
        // At 11.0 km/h the ride counts as moving off, and that alone drops a stop that is too
        // short, since finish() is not called here. The 10.9 km/h of the next test does not have
        // this effect.
        stay(p, 12 + c.seconds, 20 + c.seconds, 11.0, 48.1, 16.0);
        EXPECT_EQ(durations(p), c.left) << c.seconds;
    }
}

TEST(PauseTracker, SpeedsFromSixToTenNeitherExtendNorEndAPause) {
    PauseTracker p;
    stay(p, 0, 20, 0.0, 48.0, 16.0);
    stay(p, 21, 100, 10.9, 48.5, 16.0);  // far away, but not slow and not moving off
    EXPECT_EQ(durations(p), (D{20}));
    // Back at the place of the pause, but 6.0 km/h is already too fast to count as slow; otherwise
    // the pause would now last 101 s.
    stay(p, 101, 101, 6.0, 48.0, 16.0);
    EXPECT_EQ(durations(p), (D{20}));
}

TEST(PauseTracker, DriftingEastKeepsThePauseUnchanged) {
    PauseTracker p;
    stay(p, 0, 40, 1.0, 48.0, 16.0);
    // Slow all the time, yet the pause is neither extended to 200 s nor followed by a second one:
    // both directions must fit for its end to move, and without moving off no new pause begins.
    stay(p, 41, 200, 1.0, 48.0005, 16.01);  // inside the north band, outside the east one
    EXPECT_EQ(durations(p), (D{40}));
}

TEST(PauseTracker, ComingBackIntoTheBoxMeasuresFromTheNewestStart) {
    // Two minutes at the start, away for an hour, back slowly: about 1 h 2 min.
    PauseTracker a;
    stay(a, 0, 120, 0.0, 48.0, 16.0);
    stay(a, 121, 3720, 50.0, 48.2, 16.0);
    // 0.001 degrees off in both directions is still inside the box, so a single slow record moves
    // the end of the old pause: 3721 - 0, with the hour of riding included.
    stay(a, 3721, 3721, 3.0, 48.001, 16.001);
    a.finish();
    EXPECT_EQ(durations(a), (D{3721}));

    // 40 s here, 10 s elsewhere (dropped on moving off), then back here:
    // measured from the start of the 10 s stop.
    PauseTracker b;
    stay(b, 0, 40, 0.0, 48.0, 16.0);
    stay(b, 41, 99, 30.0, 48.5, 16.0);
    stay(b, 100, 110, 0.0, 48.1, 16.0);
    stay(b, 111, 199, 30.0, 48.5, 16.0);
    // The second stop lasted only 110 - 100 = 10 s and is gone from the list, but its start at 100
    // stays in use for the next measurement.
    EXPECT_EQ(durations(b), (D{40}));
    stay(b, 200, 200, 0.0, 48.0, 16.0);
    // 200 - 100 = 100, although the pause that is changed began at 0.
    EXPECT_EQ(durations(b), (D{100}));
}

TEST(PauseTracker, NoInstantNoMeasure) {
    PauseTracker p;
    for (int k = 0; k < 100; ++k) p.track(0.0, 48.0, 16.0, std::nullopt);
    EXPECT_EQ(durations(p), (D{1}));
    // Once instants are known, a pause that began without one still isn't measured.
    stay(p, 0, 100, 0.0, 48.0, 16.0);
    EXPECT_EQ(durations(p), (D{1}));
    // A duration of 1 is below the 30 s limit, so finish() removes the entry and no stop of
    // unknown length is reported.
    p.finish();
    EXPECT_TRUE(p.pauses().empty());
}

namespace {

class DetailMarkers : public plenvix::test::ScratchDir {
protected:
    std::string convert(const std::string& log_text, const std::string& calc) {
        return plenvix::test::convert_detail(dir_, log_text, calc);
    }
    // Returns everything from the folder's name to the end of the document, not just that folder,
    // and an empty string if the name is missing.
    static std::string section(const std::string& doc, const std::string& folder) {
        size_t a = doc.find("<name>" + folder + "</name>");
        return a == std::string::npos ? "" : doc.substr(a);
    }
    // Each result starts at the name tag and stops before the closing placemark tag, so whatever
    // stands ahead of the name inside a placemark is not part of it. The prefix has to follow the
    // opening tag directly; a name that merely contains it does not match.
    static std::vector<std::string> placemarks_named(const std::string& doc, const std::string& prefix) {
        std::vector<std::string> out;
        for (size_t p = doc.find("<name>" + prefix); p != std::string::npos; p = doc.find("<name>" + prefix, p + 1)) {
            out.push_back(doc.substr(p, doc.find("</Placemark>", p) - p));
        }
        return out;
    }
};

// Counts from 12:00:00 and carries the hour along, which the ride with a stop of 7500 s needs, as
// it runs past 14:00.
std::string hhmmss(int second) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.000", 12 + second / 3600, second / 60 % 60, second % 60);
    return buf;
}

// A ride: moving north at 36 km/h, a stop of `stop` seconds, moving on.
std::string ride_with_stop(int stop) {
    std::string log = "header\n";
    double lat = 48.0;
    int t = 0;
    auto second = [&](double knots) {
        // The altitude is 150 at latitude 48.0 and rises by 100 m per degree, so the start is the
        // lowest point and the end the highest. The 60 moving seconds climb only about half a
        // metre.
        log += gga(hhmmss(t), lat, 16.0, 1, 150.0 + lat * 100 - 4800) + "\n";
        log += rmc(hhmmss(t), "041006", lat, 16.0, knots) + "\n";
        // 20 knots are 37.04 km/h or 10.29 m/s, about 0.0000925 degrees a second. The position
        // moves after both sentences are written, so the pair carries the same place and time.
        lat += knots * 1.852 / 3.6 / 111194.94;
        ++t;
    };
    for (int k = 0; k < 30; ++k) second(20.0);
    // One record more than `stop`, because a pause is measured from its first slow record to its
    // last: 96 records at 0 knots for 95 s.
    for (int k = 0; k <= stop; ++k) second(0.0);
    for (int k = 0; k < 30; ++k) second(20.0);
    return log + "trailer\n";
}

}  // namespace

TEST_F(DetailMarkers, PauseMarkersForStopsOverAMinute) {
    struct Case {
        int stop;
        // Null stands for a stop that gets no marker: exactly 60 s is not enough, 61 s is.
        const char* name;
    } cases[] = {{95, "Pause: 01 Min 35 Sek"}, {61, "Pause: 01 Min 01 Sek"}, {60, nullptr}, {7500, "Pause: 125 Min 00 Sek"}};
    for (const auto& c : cases) {
        std::string doc = convert(ride_with_stop(c.stop), "Details_Speed_Speed");
        auto pauses = placemarks_named(doc, "Pause: ");
        // The summary counts the pauses the track shows, and no others.
        plenvix::test::write_file(path("stop.log"), ride_with_stop(c.stop));
        plenvix::test::RecordingHost host;
        const TripSummary s = summarize(path("stop.log"), host).summary;
        EXPECT_EQ(s.pauses, pauses.size()) << c.stop;
        // A stop without a marker adds nothing to the paused time either, so the 60 s stop counts
        // as 0.
        EXPECT_EQ(s.pause_s, c.name ? c.stop : 0) << c.stop;
        if (!c.name) {
            EXPECT_TRUE(pauses.empty()) << c.stop;
            continue;
        }
        ASSERT_EQ(pauses.size(), 1u) << c.stop;
        EXPECT_EQ(pauses[0].substr(0, pauses[0].find("</name>")), std::string("<name>") + c.name);
        EXPECT_NE(pauses[0].find("<color>ff00ffff</color>\n\t\t\t\t\t<scale>0.6</scale>"), std::string::npos);
        EXPECT_NE(pauses[0].find("<LabelStyle>\n\t\t\t\t\t<color>ff00ffff</color>\n\t\t\t\t\t<scale>1.2</scale>"),
                  std::string::npos);
        EXPECT_NE(pauses[0].find(",150</coordinates>"), std::string::npos);
        // In the "Details" folder, before "Maxima".
        EXPECT_LT(doc.find("<name>Pause: "), doc.find("<name>Maxima</name>"));
    }
}

TEST_F(DetailMarkers, MaximaMarkers) {
    const std::string log = ride_with_stop(10);
    for (const char* calc : {"Details_Speed_Speed", "Details_Hoehe_G-Force"}) {
        const bool hoehe = std::string(calc).find("Hoehe") != std::string::npos;
        std::string maxima = section(convert(log, calc), "Maxima");
        // section() cuts off all that stands before Maxima, so the full document is needed to find
        // the last description ahead of that folder; rfind searches backwards from the folder's
        // name.
        std::string doc = convert(log, calc);
        // Every marker carries the last fix's description.
        size_t last = doc.rfind("<description>", doc.find("<name>Maxima</name>"));
        std::string last_description = doc.substr(last, doc.find("</description>", last) - last);
        auto speed = placemarks_named(maxima, "max. Speed: ");
        auto low = placemarks_named(maxima, "min. Height: ");
        auto high = placemarks_named(maxima, "max. Height: ");
        ASSERT_EQ(speed.size(), 1u);
        ASSERT_EQ(low.size(), 1u);
        ASSERT_EQ(high.size(), 1u);
        EXPECT_NE(speed[0].find("<name>max. Speed: 37.04 km/h</name>"), std::string::npos) << speed[0];
        EXPECT_NE(low[0].find("<name>min. Height: 150.0 m</name>"), std::string::npos) << low[0];
        EXPECT_NE(speed[0].find("target.png"), std::string::npos);
        EXPECT_NE(low[0].find("triangle.png"), std::string::npos);
        EXPECT_NE(high[0].find("<color>FFFF9900</color>\n\t\t\t\t\t<scale>1</scale>"), std::string::npos);
        EXPECT_NE(speed[0].find("<color>FF0033FF</color>\n\t\t\t\t\t<scale>0.6</scale>"), std::string::npos);
        EXPECT_NE(low[0].find("<LabelStyle>\n\t\t\t\t\t<color>FF00FF00</color>\n\t\t\t\t\t<scale>1.2</scale>"),
                  std::string::npos);
        for (const auto* m : {&speed[0], &low[0], &high[0]}) {
            EXPECT_NE(m->find(last_description), std::string::npos);
            EXPECT_NE(m->find(hoehe ? "<altitudeMode>absolute</altitudeMode>" : "<altitudeMode>relativeToGround"),
                      std::string::npos);
            EXPECT_NE(m->find("<extrude>1</extrude>"), std::string::npos);
        }
        if (hoehe) {
            // The highest-speed marker stands at the highest altitude plus 20 m.
            std::string top = high[0].substr(high[0].find("max. Height: ") + 13);
            top = top.substr(0, top.find(" m"));
            EXPECT_NE(speed[0].find(",48.0"), std::string::npos);
            // The lowest altitude, 150.0, plus the same 20 m.
            EXPECT_NE(low[0].find(",170.0</coordinates>"), std::string::npos);
            // The altitude follows the last comma of the placemark, and five characters cover it
            // to one decimal, such as 170.5.
            EXPECT_EQ(speed[0].substr(speed[0].rfind(',') + 1, 5),
                      high[0].substr(high[0].rfind(',') + 1, 5));
        } else {
            // All three float at (v + v/10) x 3 of the top speed.
            for (const auto* m : {&speed[0], &low[0], &high[0]}) {
                // With v = 37.04 this is (37.04 + 3.704) x 3 = 122.232. The altitudes of the
                // lowest and highest points play no part in this variant.
                EXPECT_NE(m->find(",122.232</coordinates>"), std::string::npos) << *m;
            }
        }
    }
}

TEST_F(DetailMarkers, TrackWithoutSpeedHasItsTopSpeedAtTheOrigin) {
    std::string log = "header\n";
    for (int t = 0; t < 5; ++t) {
        log += gga(hhmmss(t), 48.0, 16.0, 1, 150.0) + "\n" + rmc(hhmmss(t), "041006", 48.0, 16.0, 0.0) + "\n";
    }
    std::string maxima = section(convert(log + "trailer\n", "Details_Speed_Speed"), "Maxima");
    auto speed = placemarks_named(maxima, "max. Speed: ");
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_NE(speed[0].find("<name>max. Speed: 0.00 km/h</name>"), std::string::npos);
    // All five fixes stand at 48.0, 16.0, so these zeros are not a place in the log: without any
    // speed above 0 the marker has no position to show.
    EXPECT_NE(speed[0].find("<coordinates>0.0,0.0,0.0</coordinates>"), std::string::npos);
}

TEST_F(DetailMarkers, LogWithoutFixGivesAValidDocumentWithEmptyFolders) {
    // The first log has no sentence at all. In the second the RMC comes before any GGA has given a
    // fix, so it yields no record, and the GGA after it yields none by itself. The first element
    // is spelled out as std::string because all elements of the braced list must have the same
    // type.
    for (const std::string& log :
         {std::string("header\ntrailer\n"),
          "header\n" + rmc(hhmmss(0), "041006", 48.0, 16.0, 5.0) + "\n" + gga(hhmmss(1), 48.0, 16.0, 1, 150.0) +
              "\ntrailer\n"}) {
        std::string doc = convert(log, "Details_Hoehe_Speed");
        EXPECT_NE(doc.find("<name>Details</name>\n\t\t<open>0</open>\n\t\t<visibility>1</visibility>\n\t</Folder>\n"
                           "\t<Folder>\n\t\t<name>Maxima</name>\n\t\t<open>0</open>\n\t\t<visibility>1</visibility>\n"
                           "\t</Folder>\n"),
                  std::string::npos)
            << doc;
        EXPECT_NE(doc.find("<name>Höhe</name>"), std::string::npos);
    }
}

TEST_F(DetailMarkers, CorpusLogsGiveWellFormedDocuments) {
    const std::string variants[] = {"Details_Speed_Speed", "Details_Speed_G-Force", "Details_Hoehe_Speed",
                                    "Details_Hoehe_G-Force"};
    for (const char* log : {"gpsbabel/nmea", "signalk/gps.log", "gps-measurement-tools/MTV.Local1.SPAN.20200206-181434.gga"}) {
        std::string text = plenvix::test::read_file(plenvix::test::corpus_dir() / log);
        // An empty text would only repeat the case of a log without a fix, so the log must have
        // content before the variants are run.
        ASSERT_FALSE(text.empty()) << log;
        for (const auto& calc : variants) {
            std::string doc = convert(text, calc);
            EXPECT_GT(placemarks_named(doc, "max. Speed").size(), 0u) << log << " " << calc;
            // xmllint reads t.kml rather than `doc`, so it has to run right after its own
            // conversion, before the next variant. Exit status 0 means well-formed; where
            // shell_tools is false only the marker search remains.
            std::string cmd = "xmllint --noout '" + path("t.kml").string() + "'";
            if (plenvix::test::shell_tools) {
                EXPECT_EQ(std::system(cmd.c_str()), 0) << log << " " << calc;
            }
        }
    }
}
