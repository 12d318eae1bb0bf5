// The run with the reading of every talker: small logs of modern receivers
// through the builders, the reading report, the fix test's question without
// that reading, and plenvix-cli's --all-talkers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/fix_test.h"
#include "app/core/run.h"
#include "nmea/all_talkers.h"
#include "support/test_support.h"
#include "tracks/builders.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::read_file;
using plenvix::test::write_file;

namespace {

// The UTC time k seconds after ten, as NMEA writes it: 75 gives "100115.00". The hour is fixed, so
// times repeat from k = 3600 on.
std::string second(int k) {
    char t[16];
    std::snprintf(t, sizeof t, "10%02d%02d.00", k / 60 % 60, k % 60);
    return t;
}

// Second k's GGA and RMC of `talker` at latitude `lat` (plus k / 10000).
std::string gga_of(const std::string& talker, int k, double lat, int quality = 1, double alt = 170.0) {
    return test::as_talker(test::gga(second(k), lat + k * 1e-4, 16.3, quality, alt), talker);
}
std::string rmc_of(const std::string& talker, int k, double lat) {
    // The date is day, month, year: 140626 is the 2026-06-14 of the expected times. The speed is
    // 20 knots.
    return test::as_talker(test::rmc(second(k), "140626", lat + k * 1e-4, 16.3, 20.0), talker);
}

// First and last lines lie outside the window the builders read.
std::string log_of(const std::vector<std::string>& lines) {
    // The reading report leaves these two lines out of its count: 12 sentences make a file of 14
    // lines and a report of "12 lines".
    std::string s = "$GPTXT,01,01,02,start*00\n";
    for (const auto& l : lines) s += l + "\n";
    return s + "$GPTXT,01,01,02,end*00\n";
}

struct Point {
    std::string lat, time;
};
// Takes the points out by text search, keeping latitude and time as strings. The 12 and the 6 are
// the lengths of the tags searched for. Each point needs a <time> of its own, or it would be given
// the next point's.
std::vector<Point> points_of(const std::string& gpx) {
    std::vector<Point> out;
    for (size_t p = gpx.find("<trkpt lat=\""); p != std::string::npos; p = gpx.find("<trkpt lat=\"", p + 1)) {
        size_t b = p + 12;
        size_t t = gpx.find("<time>", p) + 6;
        out.push_back({gpx.substr(b, gpx.find('"', b) - b), gpx.substr(t, gpx.find("</time>", t) - t)});
    }
    return out;
}

// The line of the log that begins with `start`, without it.
std::string line_after(const std::string& text, const std::string& start) {
    size_t at = text.find(start);
    // A text that can't occur in the log's line, so a missing line shows up as a plain mismatch.
    // Where the line is the last and has no newline, the rest of the text is returned.
    if (at == std::string::npos) return "(none)";
    at += start.size();
    return text.substr(at, text.find('\n', at) - at);
}

class AllTalkersRun : public test::ScratchDir {
protected:
    bool run(const std::string& choice, const std::string& name, bool all_talkers) {
        // One file per run. The log writes to the fixture's host, so a test that runs more than
        // once assigns a new RecordingHost to it first, or the texts of both runs would stand in
        // one string.
        files = {path(name).string()};
        Reading reading;
        reading.all_talkers = all_talkers;
        return KML_Erstellen(choice, files, log, reading);
    }
    test::RecordingHost host;
    Log log{host};
    FileList files;
};

}  // namespace

TEST_F(AllTalkersRun, SmallLogsOfModernReceivers) {
    // GP sentences lie at latitude 10, the others at 20: a point's latitude
    // tells whose sentence it came from.
    std::vector<std::string> both, bad, mixed, mid_line, rmc_all_bad, all_bad;
    auto broken = [](std::string s) {
        // Swaps the last checksum digit for another one, so the sentence keeps its form and only
        // its checksum is wrong.
        s.back() = s.back() == '0' ? '1' : '0';
        return s;
    };
    for (int k = 0; k < 3; ++k) {
        rmc_all_bad.push_back(gga_of("GN", k, 20));
        rmc_all_bad.push_back(broken(rmc_of("GN", k, 20)));
        all_bad.push_back(broken(gga_of("GN", k, 20)));
        all_bad.push_back(broken(rmc_of("GN", k, 20)));
        // Four sentences a second, GP ahead of GN in each kind. Over three seconds that is 12
        // lines, of which the 6 GP ones count as duplicates.
        for (const auto& l : {gga_of("GP", k, 10), gga_of("GN", k, 20), rmc_of("GP", k, 10), rmc_of("GN", k, 20)}) {
            both.push_back(l);
        }
        std::string g = gga_of("GN", k, 20);
        // Only second 1 loses its GGA. The GGA of second 2 then follows the RMC of second 1, which
        // is why the one expected point pairs 20.0002 with 10:00:01.
        if (k == 1) g[g.size() - 1] = g.back() == '0' ? '1' : '0';
        bad.push_back(g);
        bad.push_back(rmc_of("GN", k, 20));
        // Commas before and after the sentence show that its fields are counted from its own "$"
        // and not from the start of the line.
        mid_line.push_back("NMEA,1699400577561," + gga_of("GN", k, 20) + ",1699400577561");
        mid_line.push_back("\x01\x02,\xb5" + rmc_of("GN", k, 20));
    }
    for (int k = 0; k < 4; ++k) {
        // The talker changes between seconds 1 and 2, so no time has both and nothing is a
        // duplicate.
        const std::string talker = k < 2 ? "GP" : "GN";
        const double lat = k < 2 ? 10 : 20;
        mixed.push_back(gga_of(talker, k, lat));
        mixed.push_back(rmc_of(talker, k, lat));
    }
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // The first GGA gives no point, so three seconds of good sentences make two points. Each
        // GGA stands before the RMC of its own second, hence 20.0001 goes with 10:00:00.
        std::vector<Point> points;  // each with the time of the RMC before its GGA
        const char* report;
    } cases[] = {
        {"GP and GN for the same epochs: one fix each, GN's", both,
         {{"20.0001", "2026-06-14T10:00:00Z"}, {"20.0002", "2026-06-14T10:00:01Z"}},
         "12 lines, GGA 3 GN, RMC 3 GN, 0 bad checksum, 6 duplicate, UTC 10:00:00 - 10:00:02"},
        {"a bad checksum is dropped and counted", bad,
         {{"20.0002", "2026-06-14T10:00:01Z"}},
         "6 lines, GGA 2 GN, RMC 3 GN, 1 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:02"},
        {"mixed talkers across a log", mixed,
         {{"10.0001", "2026-06-14T10:00:00Z"}, {"20.0002", "2026-06-14T10:00:01Z"},
          {"20.0003", "2026-06-14T10:00:02Z"}},
         "8 lines, GGA 2 GP + 2 GN, RMC 2 GP + 2 GN, 0 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:03"},
        {"sentences in the middle of lines, behind text with commas", mid_line,
         {{"20.0001", "2026-06-14T10:00:00Z"}, {"20.0002", "2026-06-14T10:00:01Z"}},
         "6 lines, GGA 3 GN, RMC 3 GN, 0 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:02"},
        {"every RMC's checksum wrong: the RMC sentences are read unchecked", rmc_all_bad,
         {{"20.0001", "2026-06-14T10:00:00Z"}, {"20.0002", "2026-06-14T10:00:01Z"}},
         "6 lines, GGA 3 GN, RMC 3 GN, 0 bad checksum, every RMC checksum wrong: 3 read unchecked, 0 duplicate,"
         " UTC 10:00:00 - 10:00:02"},
        {"every checksum wrong", all_bad,
         {{"20.0001", "2026-06-14T10:00:00Z"}, {"20.0002", "2026-06-14T10:00:01Z"}},
         "6 lines, GGA 3 GN, RMC 3 GN, 0 bad checksum, every GGA checksum wrong: 3 read unchecked,"
         " every RMC checksum wrong: 3 read unchecked, 0 duplicate, UTC 10:00:00 - 10:00:02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host = test::RecordingHost{};
        write_file(path("t.log"), log_of(c.lines));
        ASSERT_TRUE(run("GPX", "t.log", true)) << host.text;
        const auto points = points_of(read_file(path("t.gpx")));
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            // Seven characters are two digits, the point and four decimals, just enough to show
            // the talker's latitude and the second's step of 0.0001.
            EXPECT_EQ(points[k].lat.substr(0, 7), c.points[k].lat) << k;
            EXPECT_EQ(points[k].time, c.points[k].time) << k;
        }
        // The searched text runs across a line break, so this also checks that the report comes
        // directly after the file's closing words.
        EXPECT_EQ(line_after(host.text, " - beendet\n   Read: "), c.report);
    }
}

TEST_F(AllTalkersRun, RtkFixesCountAndSetTheFixData) {
    // Quality 1, then RTK fixed (4) and float (5) with their own altitudes.
    std::vector<std::string> lines;
    for (int k = 0; k < 24; ++k) {
        // Seconds 0 and 1 have quality 1; from second 2 on, even ones are 4 and odd ones 5. The
        // altitude rises by a metre a second, so a height tells which sentence it came from.
        const int quality = k < 2 ? 1 : (k % 2 ? 5 : 4);
        lines.push_back(gga_of("GP", k, 48, quality, 170.0 + k));
        lines.push_back(rmc_of("GP", k, 48));
    }
    // Hides the fixture's log of the same name; this test calls the fix test and the builder
    // directly and not through run().
    const fs::path log = path("rtk.log");
    write_file(log, log_of(lines));
    Reading all;
    all.all_talkers = true;
    EXPECT_TRUE(Test_nmea_File(log, all).ok);
    EXPECT_FALSE(Test_nmea_File(log).ok);

    // The inner block ends the life of the KML file before the document is read back.
    auto heights = [&](const Reading& reading) {
        {
            KML_File kml(path("rtk.kml"), "rtk.kml");
            kml.folder_open("Details_Speed_Speed", "0", "1");
            test::RecordingHost h;
            NMEA_to_Detail(log, parse_calculation("Details_Speed_Speed"), kml, h, reading);
            kml.folder_close();
            kml.close();
        }
        const std::string doc = read_file(path("rtk.kml"));
        std::vector<std::string> out;
        for (size_t p = doc.find("Height: "); p != std::string::npos; p = doc.find("Height: ", p + 1)) {
            // The value lies between "Height: ", eight characters long, and the next space. Four
            // values are enough: two from quality 1 and two from RTK sentences.
            out.push_back(doc.substr(p + 8, doc.find(' ', p + 8) - p - 8));
            if (out.size() == 4) break;
        }
        return out;
    };
    EXPECT_EQ(heights(all), (std::vector<std::string>{"170.00", "171.00", "172.00", "173.00"}));
    // Without it the RTK sentences keep the values of the last quality-1 one.
    EXPECT_EQ(heights(Reading{}), (std::vector<std::string>{"170.00", "171.00", "171.00", "171.00"}));
}

TEST_F(AllTalkersRun, FixTestCountsOneGgaPerEpochAndNoDifferentialFix) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool ok;
    } cases[] = {{"21 epochs under two talkers", {}, true},
                 {"11 epochs under two talkers", {}, false},
                 {"21 epochs, every checksum wrong", {}, true},
                 {"21 differential fixes", {}, false}};
    // Fills the table by index, so the order of the cases above matters. The second case has 22
    // sentences in 11 epochs: counted by sentence it would exceed the 21 that pass, counted by
    // epoch it must fail.
    for (int k = 0; k < 21; ++k) {
        std::string g = gga_of("GN", k, 48);
        g.back() = g.back() == '0' ? '1' : '0';
        cases[2].lines.push_back(g);
        for (const char* t : {"GP", "GL"}) {
            cases[0].lines.push_back(gga_of(t, k, 48));
            if (k < 11) cases[1].lines.push_back(gga_of(t, k, 48));
        }
        cases[3].lines.push_back(gga_of("GN", k, 48, 2));
    }
    Reading all;
    all.all_talkers = true;
    for (const auto& c : cases) {
        std::string text;
        for (const auto& l : c.lines) text += l + "\n";
        write_file(path("t.log"), text);
        const FixTestResult r = Test_nmea_File(path("t.log"), all);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.other_talkers, 0) << c.what;
    }
    // The file still holds the last case, the 21 differential fixes: they don't make the test pass
    // but are reported as uncounted.
    EXPECT_EQ(Test_nmea_File(path("t.log"), all).uncounted, 21);
}

TEST_F(AllTalkersRun, WithoutTheReadingTheQuestionTellsOfOtherTalkersFixesFirst) {
    // 25 epochs under GL and GN alike, as 25 fixes; bad checksums don't count.
    std::vector<std::string> lines;
    for (int k = 0; k < 25; ++k) {
        // Both talkers have the same 25 times, so the 50 sentences must be told as 25 fixes.
        // Qualities 4 and 5 count as fixes here.
        lines.push_back(gga_of("GL", k, 48, k % 3 == 0 ? 4 : 5));
        lines.push_back(gga_of("GN", k, 48, k % 3 == 0 ? 4 : 5));
        lines.push_back(rmc_of("GN", k, 48));
    }
    // Second 30 occurs nowhere else in the log, so counting this sentence would turn the 25 into
    // 26.
    std::string broken = gga_of("GN", 30, 48);
    broken.back() = broken.back() == '0' ? '1' : '0';
    lines.push_back(broken);
    write_file(path("gn.log"), log_of(lines));

    // A headless host names the option alone (the window its box: tests/gui).
    ASSERT_TRUE(run("Speed_relativ", "gn.log", false));
    EXPECT_EQ(host.text, "\n     File: gn.log \n  working:  ... please wait ... ----- ERROR - no GPS fix found"
                         " (25 GGA fixes of other talkers: use --all-talkers)  - not deleted\n"
                         " - beendet\n   Output: gn_Speed.kml\n\n\n  ---  All Files are processed ---\n\n");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              "No GPS-Fix in NMEA-Log found.\n"
              "The log holds 25 GGA sentences with a fix of other talkers (GN, GL, GA, BD, ...).\n"
              "--all-talkers reads them.\n"
              "Should the file be deleted?\ngn.log");
    // Without the reading the GN sentences give no tuples.
    EXPECT_NE(test::read_document(path("gn_Speed.kml")).find("<coordinates>\n\n"), std::string::npos);

    // Deleting stays possible once the user has been told.
    host = test::RecordingHost{};
    // Set after the host was replaced, since the new one starts with its default answer, which
    // kept the file in the run before.
    host.answer = true;
    ASSERT_TRUE(run("Speed_relativ", "gn.log", false));
    EXPECT_EQ(line_after(host.text, "please wait ... "),
              "----- ERROR - no GPS fix found (25 GGA fixes of other talkers: use --all-talkers) gn.log  - deleted");
    EXPECT_FALSE(fs::exists(path("gn.log")));

    // A log of other talkers without any fix asks as it always did.
    lines.clear();
    // Quality 0 means no fix. Sentences of other talkers alone must not bring up the hint at the
    // option.
    for (int k = 0; k < 25; ++k) lines.push_back(gga_of("GN", k, 48, 0));
    write_file(path("nofix.log"), log_of(lines));
    host = test::RecordingHost{};
    ASSERT_TRUE(run("Speed_relativ", "nofix.log", false));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nnofix.log");
}

TEST_F(AllTalkersRun, TheReadingConvertsWhatTheDefaultCannotAndReportsEachFile) {
    std::vector<std::string> lines;
    for (int k = 0; k < 25; ++k) {
        // The RMC comes first in each second here, unlike in the other logs, so each GGA has the
        // speed of its own second before it.
        lines.push_back(rmc_of("GN", k, 48));
        lines.push_back(gga_of("GN", k, 48));
    }
    write_file(path("gn.log"), log_of(lines));
    // Three calculations go into one document, so the placemarks and both line tracks are looked
    // for in the same file.
    ASSERT_TRUE(run("Hoehe_Boden:Speed_relativ:Details_Speed_Speed", "gn.log", true));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.text,
              "\n     File: gn.log \n  working:  ... please wait ...  - beendet\n"
              "   Read: 50 lines, GGA 25 GN, RMC 25 GN, 0 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:24\n"
              "   Output: gn_Details_Sp_Sp.kml\n\n\n  ---  All Files are processed ---\n\n");
    const std::string kml = read_file(path("gn_Details_Sp_Sp.kml"));
    size_t placemarks = 0;  // one per fix after the first GGA, and the three extremes
    for (size_t p = kml.find("<description>"); p != std::string::npos; p = kml.find("<description>", p + 1)) {
        ++placemarks;
    }
    EXPECT_EQ(placemarks, 24u + 3u);
    EXPECT_NE(kml.find("16.3,48.0001,170.0 16.3,48.0002,170.0 "), std::string::npos);  // the altitude track
    // 20 knots at 1.852 km/h each are 37.04 km/h, and three times that is 111.12.
    EXPECT_NE(kml.find("16.3,48.0001,111.12 "), std::string::npos);                    // 20 knots, times 3

    // No calculation: the report still says what the log holds.
    host = test::RecordingHost{};
    // An empty choice still counts as a successful run, though no output is named.
    ASSERT_TRUE(run("", "gn.log", true));
    EXPECT_EQ(line_after(host.text, " - beendet\n"),
              "   Read: 50 lines, GGA 25 GN, RMC 25 GN, 0 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:24");
    EXPECT_EQ(line_after(host.text, "   Output: "), "(no calculation chosen)");
}

TEST_F(AllTalkersRun, AGpLogConvertsTheSameWithAndWithoutTheReading) {
    write_file(path("gp.log"), test::nmea_log(40));
    // Seven calculations share one KML document; GPX makes a file of its own and so runs apart.
    const char* const choices[] = {
        "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed:"
        "Details_Hoehe_G-Force",
        "GPX"};
    for (const char* choice : choices) {
        SCOPED_TRACE(choice);
        std::string outputs[2], texts[2];
        for (bool all : {false, true}) {
            host = test::RecordingHost{};
            ASSERT_TRUE(run(choice, "gp.log", all));
            // The name comes from the run's own text because it differs with the choice.
            const std::string out = line_after(host.text, "   Output: ");
            outputs[all] = read_file(path(out));
            texts[all] = host.text;
            // Removed so that the second run can't pass by leaving the first run's file in place.
            fs::remove(path(out));
        }
        EXPECT_EQ(outputs[0], outputs[1]);
        // Besides the equal output, the texts must differ: the report line appears only with the
        // reading turned on.
        EXPECT_EQ(texts[0].find("   Read:"), std::string::npos);
        EXPECT_EQ(line_after(texts[1], "   Read: "),
                  "79 lines, GGA 40 GP, RMC 39 GP, 0 bad checksum, 0 duplicate, UTC 10:00:00 - 10:00:39");
    }
}

TEST_F(AllTalkersRun, CommandLineFlag) {
    std::vector<std::string> lines;
    for (int k = 0; k < 25; ++k) {
        lines.push_back(gga_of("GN", k, 48));
        lines.push_back(rmc_of("GN", k, 48));
    }
    write_file(path("gn.log"), log_of(lines));
    auto r = test::run_cli({"--all-talkers", "--gpx", "gn.log"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" - beendet\n   Read: 50 lines, GGA 25 GN, RMC 25 GN,"), std::string::npos) << r.out;
    // 25 GGA sentences give 24 points, as the first gives none.
    EXPECT_EQ(points_of(read_file(path("gn.gpx"))).size(), 24u);

    r = test::run_cli({"--gpx", "gn.log"}, dir_);
    EXPECT_NE(r.out.find("(25 GGA fixes of other talkers: use --all-talkers)  - not deleted\n"), std::string::npos)
        << r.out;
    // The run before left 24 points under this name, so an empty list shows that the file was
    // written anew.
    EXPECT_TRUE(points_of(read_file(path("gn.gpx"))).empty());

    // The two options don't go together: the command line is refused with status 2.
    EXPECT_EQ(test::run_cli({"--zip", "--all-talkers", "gn.log"}, dir_).status, 2);
    r = test::run_cli({"--help"}, dir_);
    EXPECT_NE(r.out.find("--all-talkers"), std::string::npos);
}
