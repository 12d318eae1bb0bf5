#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/run.h"
#include "common/failure.h"
#include "laps/lap_gates.h"
#include "laps/lap_texts.h"
#include "report/report_laps.h"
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

// No real log is a circuit: each says so and why, with and without the
// detail track, also read with every talker and the lean from the course,
// and its document stays valid.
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
            const std::string first = lap_block(text).substr(0, lap_block(text).find('\n'));
            EXPECT_EQ(first.rfind("   Runden: keine Runden erkannt (", 0), 0u) << text;
            EXPECT_GT(first.size(), std::string("   Runden: keine Runden erkannt ()").size()) << first;
            EXPECT_EQ(first.back(), ')') << first;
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
    // The log block follows the output line; one session has no Turn rows.
    EXPECT_LT(text.find("   Output: "), text.find("   Runden:"));
    EXPECT_EQ(block.find("Turn"), std::string::npos) << block;

    const std::string whole = document();
    const std::string kml = whole.substr(std::min(whole.size(), whole.find("<name>Runden</name>")));
    EXPECT_EQ(count(kml, "<name>Runde "), static_cast<size_t>(session.laps)) << whole.substr(0, 500);
    EXPECT_EQ(count(kml, "<color>ff00ff00</color>"), 1u);  // the best lap alone
    EXPECT_EQ(count(kml, "<name>Sektor "), 2u);
    EXPECT_EQ(count(kml, "<name>Start/Ziel</name>"), 1u);
    EXPECT_EQ(count(kml, "<Folder>"), 0u);  // nor a Turn's folder
    std::string errors;
    EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors.substr(0, 2000);
}

namespace {

// A lap as the log's table or the CSV shows it.
struct ShownLap {
    int turn, number;  // number 0: out- and in-laps
    std::string kind, time;
    bool operator==(const ShownLap& o) const {
        return turn == o.turn && number == o.number && kind == o.kind && time == o.time;
    }
};

double seconds_of(const std::string& time) {
    const size_t colon = time.find(':');
    return std::stod(time.substr(0, colon)) * 60 + std::stod(time.substr(colon + 1));
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    for (size_t start = 0;;) {
        const size_t end = text.find(by, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

}  // namespace

// A track day of six sessions in one log: the log shows a table per Turn
// under its row "Turn k: N Runden, beste m:ss.sss", its own best lap under
// it and the day's best at the end; the CSV's rows carry their Turn, lap for
// lap as the log's tables; the KML holds a folder per Turn with its laps
// (its best marked), the balloon and the report a table per Turn.
TEST_F(LapsRun, ADayOfSixSessionsShowsEachTurn) {
    std::vector<test::TrackSession> sessions;
    for (std::uint64_t k = 0; k < 6; ++k) {
        test::SessionOptions options;
        options.seed = 11 + k;
        options.pit_start = options.pit_end = true;
        sessions.push_back(test::simulate_session(options));
    }
    test::write_file(path("day.nmea"), test::day_log(sessions));
    const test::SessionGate& f = sessions[0].finish;
    const test::CliResult r = test::run_cli(
        {"--laps", "--report", "--laps-csv", "laps.csv", "--lap-gate", gate_text(Gate{f.north, f.east, f.bearing}),
         "day.nmea"},
        path("."));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string block = lap_block(r.out);

    // The log's tables, row by row, with each Turn's row and best line.
    std::vector<ShownLap> logged;
    std::vector<std::string> headings, bests;
    int turn = 0;
    for (const std::string& line : split(block, '\n')) {
        if (line.rfind("   Turn ", 0) == 0) {
            headings.push_back(line.substr(3));
            ++turn;
        } else if (line.rfind("   Beste Runde: ", 0) == 0) {
            bests.push_back(line.substr(16));  // "6  1:37.448"
        } else if (line.rfind("      ", 0) == 0 && line.find("Runde  Art") == std::string::npos) {
            std::vector<std::string> cells;
            for (const std::string& c : split(line, ' '))
                if (!c.empty()) cells.push_back(c);
            const bool numbered = std::isdigit(static_cast<unsigned char>(cells[0][0]));
            logged.push_back({turn, numbered ? std::stoi(cells[0]) : 0, cells[numbered ? 1 : 0], cells[numbered ? 2 : 1]});
        }
    }
    ASSERT_EQ(headings.size(), sessions.size()) << block;
    ASSERT_EQ(bests.size(), sessions.size()) << block;
    auto best_time = [&](int k) { return bests[k - 1].substr(bests[k - 1].rfind(' ') + 1); };
    int best_turn = 0;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("Turn " + std::to_string(k));
        int timed = 0;
        double fastest = 1e9;
        for (const ShownLap& lap : logged) {
            if (lap.turn != k || lap.number == 0) continue;
            EXPECT_EQ(lap.number, ++timed);
            if (lap.kind == "Runde") fastest = std::min(fastest, seconds_of(lap.time));
        }
        EXPECT_EQ(timed, sessions[k - 1].laps);
        EXPECT_EQ(headings[k - 1], "Turn " + std::to_string(k) + ": " + std::to_string(sessions[k - 1].laps) +
                                       " Runden, beste " + best_time(k));
        EXPECT_EQ(seconds_of(best_time(k)), fastest);
        if (best_turn == 0 || fastest < seconds_of(best_time(best_turn))) best_turn = k;
    }
    EXPECT_NE(block.find("\n   Beste Runde des Tages: Turn " + std::to_string(best_turn) + ", Runde " +
                         bests[best_turn - 1] + "\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("\n   Theoretische Bestzeit des Tages: "), std::string::npos) << block;

    // The CSV, lap for lap as the log's tables; each Turn with its own best.
    std::vector<ShownLap> rows;
    std::vector<int> bests_in_csv(7, 0);
    const std::vector<std::string> lines = split(test::read_document(path("laps.csv")), '\n');
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("\xEF\xBB\xBFLog,Turn,Runde,Art,", 0), 0u) << lines[0];
    for (size_t k = 1; k + 1 < lines.size(); ++k) {
        const std::vector<std::string> cells = split(lines[k], ',');
        ASSERT_EQ(cells.size(), 13u) << lines[k];
        const int t = std::stoi(cells[1]);
        ASSERT_TRUE(t >= 1 && t <= 6) << lines[k];
        rows.push_back({t, cells[2].empty() ? 0 : std::stoi(cells[2]), cells[3], lap_time_text(std::stod(cells[5]))});
        bests_in_csv[t] += cells[6] == "0.000";
    }
    EXPECT_TRUE(rows == logged);
    EXPECT_EQ(bests_in_csv, (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));

    // A folder per Turn of its laps, the Turn's best marked; the lines and
    // the placemark after them; the document valid.
    const size_t named = r.out.find("   Output: ");
    ASSERT_NE(named, std::string::npos) << r.out;
    output = r.out.substr(named + 11, r.out.find('\n', named) - named - 11);
    const std::string kml = document();
    size_t end = 0;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("Turn " + std::to_string(k));
        const size_t at = kml.find("<name>Turn " + std::to_string(k) + "</name>");
        ASSERT_NE(at, std::string::npos);
        ASSERT_GT(at, end);
        end = kml.find("</Folder>", at);
        const std::string folder = kml.substr(at, end - at);
        EXPECT_EQ(count(folder, "<name>Runde "), static_cast<size_t>(sessions[k - 1].laps));
        EXPECT_EQ(count(folder, "<color>ff00ff00</color>"), 1u);
    }
    EXPECT_LT(end, kml.find("<name>Start/Ziel</name>"));
    EXPECT_EQ(count(kml, "<p><b>Turn "), 6u);
    EXPECT_NE(kml.find("<p>Beste Runde des Tages: Turn " + std::to_string(best_turn) + ", Runde " +
                       bests[best_turn - 1] + "</p>"),
              std::string::npos);
    std::string errors;
    EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors.substr(0, 2000);

    const std::string page = test::read_document(path("day_Bericht.html"));
    // The page's picker names each Turn as the log's row above its table.
    for (int k = 1; k <= 6; ++k)
        EXPECT_NE(page.find("<option value=\"" + std::to_string(k - 1) + "\"" + (k == 1 ? " selected" : "") + ">" +
                            headings[k - 1] + "</option>"),
                  std::string::npos)
            << headings[k - 1];
    EXPECT_EQ(count(page, "<tr class=\"best\">"), 6u);
    // The charts' laps carry their Turn, and each lap of the day keeps the points of a session's lap.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(count(page, ",\"turn\":" + std::to_string(k - 1) + ",\"time\":"), static_cast<size_t>(sessions[k - 1].laps));
    size_t laps = 0;
    for (size_t at = page.find("\"m\":["); at != std::string::npos; at = page.find("\"m\":[", at + 1)) {
        const size_t points = count(page.substr(at, page.find(']', at) - at), ",") + 1;
        EXPECT_LE(points, lap_curve_points);
        EXPECT_GE(points, lap_curve_points * 3 / 4);
        ++laps;
    }
    size_t timed = 0;
    for (const test::TrackSession& s : sessions) timed += static_cast<size_t>(s.laps);
    EXPECT_EQ(laps, timed);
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
    // The log's line serves --lap-gate too, whole or its gate alone; the
    // track file takes it after a comment.
    const std::string line = block.substr(at + 3, block.find('\n', at) - at - 3);
    const std::string gate = line.substr(12, line.find(" (") - 12);
    ASSERT_EQ(gate.substr(gate.size() - 5), " Grad") << gate;
    test::write_file(path("commented.txt"), "# Start/Ziel as found\n\n  # and indented\n" + line + "\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--lap-gate", gate},
                                                 std::vector<std::string>{"--lap-gate", line},
                                                 std::vector<std::string>{"--track", "commented.txt"}}) {
        SCOPED_TRACE(args[1]);
        std::vector<std::string> all{"--laps"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("day.nmea");
        const test::CliResult r = test::run_cli(all, path("."));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(rows(lap_block(r.out)), rows(block));
    }
}

// Lines that give no laps: the log says why and echoes the lines given (a
// line copied from there reads again), the document draws them with the
// placemark that says why, and the CSV row says why.
TEST_F(LapsRun, LinesWithoutLapsAreEchoedAndSayWhy) {
    test::TrackSession session;
    write_session("day.nmea", session);
    const double metres_per_degree = 111194.93;
    const struct Case {
        const char* name;
        Gate finish;
        const char* why;
    } cases[] = {
        {"100 m beside", {session.finish.north + 100 / metres_per_degree, session.finish.east, session.finish.bearing},
         "die Linie liegt "},
        {"reversed", {session.finish.north, session.finish.east, std::fmod(session.finish.bearing + 180, 360)},
         "die Fahrt kreuzt die Linie nur in Gegenrichtung: Peilung umgedreht? 90 Grad)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--laps-csv", "laps.csv", "--lap-gate", gate_text(c.finish)};
        for (const auto& g : session.fast_sectors) {
            args.push_back("--sector-gate");
            args.push_back(gate_text(Gate{g.north, g.east, g.bearing}));
        }
        args.push_back("day.nmea");
        const test::CliResult r = test::run_cli(args, path("."));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string block = lap_block(r.out);
        const std::string why = block.substr(11, block.find('\n') - 11);
        EXPECT_EQ(why.rfind(std::string("keine Runden erkannt (") + c.why, 0), 0u) << why;
        EXPECT_EQ(block.rfind("   Runden: " + why + "\n   Start/Ziel: " + gate_text(c.finish) + "\n   Sektor: ", 0), 0u)
            << block;
        EXPECT_EQ(count(block, "\n   Sektor: "), 2u) << block;
        const size_t at = block.find("   Start/Ziel: ");
        EXPECT_NO_THROW(parse_gate(block.substr(at + 3, block.find('\n', at) - at - 3)));
        const std::string kml = test::read_document(path("day_Runden.kml"));
        EXPECT_EQ(count(kml, "<name>Start/Ziel</name>"), 1u);
        EXPECT_EQ(count(kml, "<name>Sektor "), 2u);
        EXPECT_EQ(count(kml, "<name>Runde "), 0u);
        EXPECT_NE(kml.find("<name>Runden</name>\n\t\t\t<description> <![CDATA[<TABLE><TR><TD colspan=2><b>Runden</b></TD>"
                           "</TR><TR><TD colspan=2>" + why + "</TD></TR><TR><TD colspan=2>Start/Ziel: "),
                  std::string::npos)
            << kml;
        std::string errors;
        EXPECT_TRUE(test::valid_kml(path("day_Runden.kml"), path("checked.kml"), errors)) << errors.substr(0, 2000);
        EXPECT_NE(test::read_document(path("laps.csv")).find(",,," + why + "\n"), std::string::npos);
        fs::remove(path("laps.csv"));
    }
}

// A gate as typed or as the log writes it; a bearing of 360 is north.
TEST(LapGates, TakeTheFormsTypedAndTheLogs) {
    const struct Case {
        const char* text;
        bool sector;
        double north, east, bearing;  // bearing < 0: refused
    } cases[] = {
        {"47.0,15.4,90", false, 47.0, 15.4, 90},
        {" 47.0 , 15.4 , 90 ", false, 47.0, 15.4, 90},
        {"47.018546, 15.467841, 103 Grad", false, 47.018546, 15.467841, 103},
        {"Start/Ziel: 47.018546, 15.467841, 103 Grad (gefunden: die schnellste Stelle der Fahrt)", false, 47.018546,
         15.467841, 103},
        {"Sektor: 46.9, 15.3, 240 Grad (Drittel der ersten Runde)", true, 46.9, 15.3, 240},
        {"47.0,15.4,360", false, 47.0, 15.4, 0},
        {"47.0,15.4,0", true, 47.0, 15.4, 0},
        {"47.0,15.4,360.5", false, 0, 0, -1},
        {"47.0,15.4,-1", false, 0, 0, -1},
        {"47.0,15.4,90 Grad Grad", false, 0, 0, -1},
        {"47.0,15.4,90 (note", false, 0, 0, -1},
        {"Sektor: 47.0,15.4,90", false, 0, 0, -1},  // a sector line is no start/finish line
        {"Start/Ziel: 47.0,15.4,90", true, 0, 0, -1},
        {"47.0,15.4", false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.bearing < 0) {
            EXPECT_THROW(c.sector ? parse_sector_gate(c.text) : parse_gate(c.text), Failure);
            continue;
        }
        const Gate g = c.sector ? parse_sector_gate(c.text) : parse_gate(c.text);
        EXPECT_DOUBLE_EQ(g.north, c.north);
        EXPECT_DOUBLE_EQ(g.east, c.east);
        EXPECT_DOUBLE_EQ(g.bearing, c.bearing);
    }
}

// Lap times in minutes, and from an hour on in hours (a break in the paddock).
TEST(LapTimeText, MinutesThenHours) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00.000"},         {59.9996, "1:00.000"},         {97.448, "1:37.448"},
        {3599.999, "59:59.999"},   {3599.9996, "1:00:00.000"},    {3964.551, "1:06:04.551"},
        {25680.0, "7:08:00.000"}, {36000.0015, "10:00:00.002"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(lap_time_text(seconds), text) << seconds;
}

// A bad line or track file, and lines without the laps chosen, are bad
// usage: nothing is converted and the message names the bad text.
TEST_F(LapsRun, BadLinesAreBadUsage) {
    test::write_file(path("day.nmea"), test::nmea_log());
    test::write_file(path("bad.txt"), "Start/Ziel: 47.0, 15.4, 90 Grad\nZiel 47.1, 15.4, 90\n");
    test::write_file(path("none.txt"), "Sektor: 47.0, 15.4, 90 Grad\n");
    test::write_file(path("twice.txt"), "# two finish lines\nStart/Ziel: 47.0, 15.4, 90 Grad\n"
                                        "Sektor: 47.0, 15.5, 90 Grad\nStart/Ziel: 47.1, 15.4, 90 Grad\n");
    fs::create_directory(path("tracks"));
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--lap-gate", "47.0,15.4"}, "\"47.0,15.4\""},
        {{"--lap-gate", "47.0,15.4,360.5"}, "\"47.0,15.4,360.5\""},
        {{"--lap-gate", "47.0,15.4,90", "--sector-gate", "Start/Ziel: 47.1,15.4,90"}, "\"Start/Ziel: 47.1,15.4,90\""},
        {{"--lap-gate", "north,15.4,90"}, "\"north,15.4,90\""},
        {{"--lap-gate", "47.0,15.4,90", "--sector-gate", "47.0,195,90"}, "\"47.0,195,90\""},
        {{"--track", "bad.txt"}, "line 2: \"Ziel 47.1, 15.4, 90\""},
        {{"--track", "none.txt"}, "no line \"Start/Ziel"},
        {{"--track", "twice.txt"}, "twice.txt line 4: a second start/finish line; the first is on line 2"},
        {{"--track", "tracks"}, "tracks: is a folder, not a track file"},
        {{"--track", "."}, ".: is a folder, not a track file"},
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
        "\xEF\xBB\xBFLog,Turn,Runde,Art,Start,Rundenzeit (s),Abstand zur Besten (s),Sektor 1 (s),Sektor 2 (s),Sektor 3 (s),"
        "H\xC3\xB6" "chstgeschwindigkeit (km/h),Max. Schr\xC3\xA4glage (Grad),Hinweis\n";
    EXPECT_EQ(csv.rfind(header, 0), 0u) << csv.substr(0, 300);
    EXPECT_EQ(count(csv, "\xEF\xBB\xBF"), 1u);
    // Found line: the session's timed laps and the lap before the first pass,
    // its out- and in-lap; twice.
    const size_t day_rows = count(csv, "\nday.nmea,");
    EXPECT_EQ(day_rows % 2, 0u);
    EXPECT_GE(day_rows / 2, static_cast<size_t>(session.laps + 2));
    EXPECT_EQ(count(csv, "\nday.nmea,1,,Ausfahrt,14.06.2026 12:00:00.000,"), 2u) << csv;
    EXPECT_EQ(count(csv, ",0.000,"), 2u);  // the best lap of each run
    EXPECT_EQ(count(csv, "\nroad.nmea,,,,,,,,,,,,keine Runden erkannt (keine Rundstrecke: die Fahrt kommt an ihrer "
                         "schnellsten Stelle nicht wieder vorbei)\n"),
              2u)
        << csv;

    test::write_file(path("notes.csv"), "my notes\n");
    const test::CliResult refused = test::run_cli({"--laps-csv", "notes.csv", "day.nmea"}, path("."));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--laps-csv"), std::string::npos) << refused.err;
    EXPECT_EQ(test::read_file(path("notes.csv")), "my notes\n");

    // A table of other sector lines is refused, saying so; the table stays.
    const std::string was = test::read_file(path("laps.csv"));
    const std::string finish = gate_text(Gate{session.finish.north, session.finish.east, session.finish.bearing});
    const auto& s1 = session.fast_sectors.at(0);
    const test::CliResult other = test::run_cli(
        {"--laps-csv", "laps.csv", "--lap-gate", finish, "--sector-gate",
         gate_text(Gate{s1.north, s1.east, s1.bearing}), "day.nmea"},
        path("."));
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.out, "");
    EXPECT_NE(other.err.find("laps.csv' is not empty and does not begin with the table's header (it has 3 sector "
                             "columns where this run writes 2, from other sector lines): "),
              std::string::npos)
        << other.err;
    EXPECT_EQ(test::read_file(path("laps.csv")), was);

    // A table of the earlier version, without the column Turn, is refused saying so.
    const std::string earlier = "\xEF\xBB\xBFLog,Runde,Art,Start,Rundenzeit (s),Abstand zur Besten (s),Sektor 1 (s),"
                                "Sektor 2 (s),Sektor 3 (s),H\xC3\xB6" "chstgeschwindigkeit (km/h),Max. Schr\xC3\xA4glage "
                                "(Grad),Hinweis\nday.nmea,,Ausfahrt,14.06.2026 12:00:00.000,133.859,,,,,80.00,40.1,\n";
    test::write_file(path("earlier.csv"), earlier);
    const test::CliResult old = test::run_cli({"--laps-csv", "earlier.csv", "day.nmea"}, path("."));
    EXPECT_EQ(old.status, 2);
    EXPECT_EQ(old.out, "");
    EXPECT_NE(old.err.find("earlier.csv' is not empty and does not begin with the table's header (it was written by "
                           "an earlier version, without the column Turn): "),
              std::string::npos)
        << old.err;
    EXPECT_EQ(test::read_file(path("earlier.csv")), earlier);
}

// Rows go only into a table of their own: a lap CSV named like any of the
// run's outputs (the report's page too), a log or the summary's table is
// refused before anything is written, as the summary's CSV is.
TEST_F(LapsRun, LapsCsvNamingAnOutputIsRefused) {
    test::write_file(path("ride.nmea"), test::nmea_log());
    fs::create_directory(path("sub"));
    test::write_file(path("sub/other.nmea"), test::nmea_log());
    const char* const an_output = "is one of the run's outputs";
    const struct Case {
        std::vector<std::string> args;
        const char* named;
        const char* why;
    } cases[] = {
        {{"--laps", "--report", "--laps-csv", "ride_Bericht.html", "ride.nmea"}, "ride_Bericht.html", an_output},
        {{"--laps", "--report", "--laps-csv", "sub/other_Bericht.html", "ride.nmea", "sub/other.nmea"},
         "other_Bericht.html", an_output},
        {{"--laps-csv", "ride_Runden.kml", "ride.nmea"}, "ride_Runden.kml", an_output},
        {{"--laps-csv", "sum.csv", "--summary-csv", "sum.csv", "ride.nmea"}, "sum.csv", an_output},
        {{"--laps-csv", "sub/../ride.nmea", "ride.nmea"}, "ride.nmea", "is one of the files to convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const test::CliResult r = test::run_cli(c.args, path("."));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Error: --laps-csv: '", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(std::string(c.named) + "' " + c.why), std::string::npos) << r.err;
        fs::remove(path("sum.csv"));  // the summary's table is checked, and so opened, first
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(path("."))) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"other.nmea", "ride.nmea", "sub"}));
    }
}
