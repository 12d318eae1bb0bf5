#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/run.h"
#include "support/test_support.h"
#include "support/track_session.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

class LapsRun : public test::ScratchDir {
protected:
    // Converts `name` with `choice`; the log text, and the output's name in `output`.
    std::string convert(const std::string& name, const std::string& choice, const Reading& reading = {}) {
        test::RecordingHost host;
        Log log(host);
        FileList files{path(name).string()};
        EXPECT_TRUE(KML_Erstellen(choice, files, log, reading)) << host.errors;
        const size_t at = host.text.find("   Output: ");
        output = at == std::string::npos ? "" : host.text.substr(at + 11, host.text.find('\n', at) - at - 11);
        return host.text;
    }
    std::string document() {
        if (output.size() > 4 && output.substr(output.size() - 4) == ".kmz") {
            const auto m = test::members(path(output));
            return m.empty() ? "" : test::lf_text(m[0].content);
        }
        return test::read_document(path(output));
    }
    void write_session(const std::string& name, test::TrackSession& session) {
        session = test::simulate_session({});
        test::write_file(path(name), session.log());
    }
    std::string output;
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The log's lines from "   Runden:" on, up to the closing line.
std::string lap_block(const std::string& log) {
    const size_t at = log.find("   Runden:");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find("\n\n", at) - at);
}

}  // namespace

// No real log is a circuit: each says so, with and without the detail
// track, also read with every talker and the lean from the course, and
// its document stays valid.
TEST_F(LapsRun, EveryCorpusLogSaysItHasNoLaps) {
    std::vector<fs::path> logs;
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir()))
        if (e.is_regular_file() && e.path().filename() != "README.md") logs.push_back(e.path());
    ASSERT_GE(logs.size(), 20u);
    for (const auto& log : logs) {
        const std::string name = log.parent_path().filename().string() + "-" + log.filename().string();
        fs::copy_file(log, path(name));
        fs::permissions(path(name), fs::perms::owner_write, fs::perm_options::add);
        Reading every_talker_course_lean;
        every_talker_course_lean.all_talkers = every_talker_course_lean.precise_lean = true;
        for (const auto& [choice, reading] : {std::pair<const char*, Reading>{"Runden", {}},
                                              {"Details_Hoehe_G-Force:Runden", {}},
                                              {"Details_Hoehe_G-Force:Runden", every_talker_course_lean}}) {
            SCOPED_TRACE(name + " " + choice + (reading.all_talkers ? " every talker, lean from the course" : ""));
            const std::string text = convert(name, choice, reading);
            EXPECT_NE(text.find("   Runden: keine Runden erkannt\n"), std::string::npos) << text;
            std::string errors;
            EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors.substr(0, 2000);
            fs::remove(path(output));
        }
        fs::remove(path(name));
    }
}

// A session with its lines given: the log block, the laps' tracks in the
// detail track's document, the best one marked, the document valid.
TEST_F(LapsRun, GivenLinesGiveTheLogBlockAndTheTracks) {
    test::TrackSession session;
    write_session("day.nmea", session);
    Reading reading;
    reading.laps.finish = Gate{session.finish.north, session.finish.east, session.finish.bearing};
    for (const auto& g : session.fast_sectors) reading.laps.sectors.push_back(Gate{g.north, g.east, g.bearing});
    const std::string text = convert("day.nmea", "Details_Speed_G-Force:Runden", reading);
    EXPECT_EQ(output, "day_Details_Sp_G.kmz");
    const std::string block = lap_block(text);
    EXPECT_EQ(block.rfind("   Runden: " + std::to_string(session.laps) + "\n   Start/Ziel: 47.000000, ", 0), 0u) << block;
    EXPECT_EQ(count(block, "\n   Sektor: "), 2u) << block;
    // The lap into the pit lane and the one out of it with the stop are Box laps.
    EXPECT_EQ(count(block, "  Runde  "), static_cast<size_t>(session.laps - 2) + 1) << block;  // and the header
    EXPECT_EQ(count(block, "  Box  "), 2u) << block;
    EXPECT_EQ(count(block, "  Ausfahrt  "), 1u) << block;
    EXPECT_EQ(count(block, "  Einfahrt  "), 1u) << block;
    EXPECT_EQ(count(block, "L\xC3\xBC" "cke von 3.1 s"), 2u) << block;
    EXPECT_NE(block.find("\n   Beste Runde: "), std::string::npos) << block;
    EXPECT_NE(block.find("\n   Theoretische Bestzeit: "), std::string::npos) << block;
    // The log block follows the output line.
    EXPECT_LT(text.find("   Output: "), text.find("   Runden:"));

    const std::string whole = document();
    const std::string kml = whole.substr(std::min(whole.size(), whole.find("<name>Runden</name>")));
    EXPECT_EQ(count(kml, "<name>Runde "), static_cast<size_t>(session.laps)) << whole.substr(0, 500);
    EXPECT_EQ(count(kml, "<color>ff00ff00</color>"), 1u);  // the best lap alone
    EXPECT_EQ(count(kml, "<name>Sektor "), 2u);
    EXPECT_EQ(count(kml, "<name>Start/Ziel</name>"), 1u);
    std::string errors;
    EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors.substr(0, 2000);
}

// The line found by the program is said in the log, in the form of a track
// file: that line copied into a file gives the same laps.
TEST_F(LapsRun, FoundLineCopiedIntoATrackFileGivesTheSameLaps) {
    test::TrackSession session;
    write_session("day.nmea", session);
    const test::CliResult found = test::run_cli({"--laps", "day.nmea"}, path("."));
    ASSERT_EQ(found.status, 0) << found.err;
    const std::string block = lap_block(found.out);
    const size_t at = block.find("   Start/Ziel: ");
    ASSERT_NE(at, std::string::npos) << found.out;
    EXPECT_NE(block.find("(gefunden"), std::string::npos) << block;
    test::write_file(path("circuit.txt"), block.substr(at, block.find('\n', at) - at) + "\n");
    const test::CliResult given = test::run_cli({"--laps", "--track", "circuit.txt", "day.nmea"}, path("."));
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_NE(given.out.find("   Strecke: circuit.txt\n"), std::string::npos) << given.out;
    // The same lap rows; only the words on how the lines were found differ.
    auto rows = [](const std::string& b) { return b.substr(b.find("      Runde  Art")); };
    EXPECT_EQ(rows(lap_block(given.out)), rows(block));
}

// A bad line or track file, and lines without the laps chosen, are bad
// usage: nothing is converted and the message names the bad text.
TEST_F(LapsRun, BadLinesAreBadUsage) {
    test::write_file(path("day.nmea"), test::nmea_log());
    test::write_file(path("bad.txt"), "Start/Ziel: 47.0, 15.4, 90 Grad\nZiel 47.1, 15.4, 90\n");
    test::write_file(path("none.txt"), "Sektor: 47.0, 15.4, 90 Grad\n");
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--lap-gate", "47.0,15.4"}, "\"47.0,15.4\""},
        {{"--lap-gate", "47.0,15.4,360"}, "\"47.0,15.4,360\""},
        {{"--lap-gate", "north,15.4,90"}, "\"north,15.4,90\""},
        {{"--lap-gate", "47.0,15.4,90", "--sector-gate", "47.0,195,90"}, "\"47.0,195,90\""},
        {{"--track", "bad.txt"}, "line 2: \"Ziel 47.1, 15.4, 90\""},
        {{"--track", "none.txt"}, "no line \"Start/Ziel"},
        {{"--track", "missing.txt"}, "missing.txt"},
        {{"--choice", "Statistik", "--lap-gate", "47.0,15.4,90"}, "need the calculation Runden"},
        {{"--choice", "Statistik", "--laps-csv", "laps.csv"}, "need the calculation Runden"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("day.nmea");
        const test::CliResult r = test::run_cli(args, path("."));
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.named;
        EXPECT_FALSE(fs::exists(path("day_Runden.kml")));
        EXPECT_FALSE(fs::exists(path("day_Statistik.kml")));
    }
}

// The lap table appended as CSV: header once (after the byte order mark),
// a row per lap of each log, a row with the note for a log without laps;
// a file that is no lap table is refused before any log is read.
TEST_F(LapsRun, LapsCsvAppendsARowPerLap) {
    test::TrackSession session;
    write_session("day.nmea", session);
    test::write_file(path("road.nmea"), test::nmea_log());
    for (int run = 0; run < 2; ++run) {
        const test::CliResult r = test::run_cli({"--laps-csv", "laps.csv", "day.nmea", "road.nmea"}, path("."));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string csv = test::read_document(path("laps.csv"));
    const std::string header =
        "\xEF\xBB\xBFLog,Runde,Art,Start,Rundenzeit (s),Abstand zur Besten (s),Sektor 1 (s),Sektor 2 (s),Sektor 3 (s),"
        "H\xC3\xB6" "chstgeschwindigkeit (km/h),Max. Schr\xC3\xA4glage (Grad),Hinweis\n";
    EXPECT_EQ(csv.rfind(header, 0), 0u) << csv.substr(0, 300);
    EXPECT_EQ(count(csv, "\xEF\xBB\xBF"), 1u);
    // Found line: the session's timed laps and the lap before the first pass,
    // its out- and in-lap; twice.
    const size_t day_rows = count(csv, "\nday.nmea,");
    EXPECT_EQ(day_rows % 2, 0u);
    EXPECT_GE(day_rows / 2, static_cast<size_t>(session.laps + 2));
    EXPECT_EQ(count(csv, "\nday.nmea,,Ausfahrt,14.06.2026 12:00:00.000,"), 2u) << csv;
    EXPECT_EQ(count(csv, ",0.000,"), 2u);  // the best lap of each run
    EXPECT_EQ(count(csv, "\nroad.nmea,,,,,,,,,,,keine Runden erkannt\n"), 2u) << csv;

    test::write_file(path("notes.csv"), "my notes\n");
    const test::CliResult refused = test::run_cli({"--laps-csv", "notes.csv", "day.nmea"}, path("."));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--laps-csv"), std::string::npos) << refused.err;
    EXPECT_EQ(test::read_file(path("notes.csv")), "my notes\n");
}
