/*
 * Runs the program's command line in a scratch folder and checks how the Statistik and Profil
 * calculations are chosen, how their document is named, and what reaches the console and the
 * summary CSV. The fixture tests write a log, hand run_cli an argument list, then compare exit
 * status, captured output and the files in dir_. Status 0 stands for a finished run, 1 for a log
 * that is missing and 2 for refused arguments. A CSV lives on from run to run within a test, so
 * rows and header depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/core/output_name.h"
#include "app/core/run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::run_cli;
using plenvix::test::write_file;

namespace {

class SummaryCli : public test::ScratchDir {};

// The folders of a document, in order.
std::string folder_names(const std::string& kml) {
    std::string out;
    // The line feed and single tab pin the depth: a folder nested deeper has more tabs before its
    // tag and is passed over.
    for (size_t p = kml.find("\n\t<Folder>\n\t\t<name>"); p != std::string::npos;
         p = kml.find("\n\t<Folder>\n\t\t<name>", p + 1)) {
        // The pattern is 19 characters long, 1 + 1 + 8 + 1 + 2 + 6, so b is the first character of
        // the name.
        size_t b = p + 19;
        // Each name ends in a semicolon, so the expected strings do too, and a document without
        // folders gives an empty string.
        out += kml.substr(b, kml.find("</name>", b) - b) + ";";
    }
    return out;
}

}  // namespace

TEST(SummaryOutputName, FirstCalculationNamesTheDocument) {
    // An empty entry before the colon is skipped, and a Details calculation names the document
    // even from second place: "Runden:Details_Speed_G-Force" gives t_Details_Sp_G.kml, not
    // t_Runden.kml.
    struct Case {
        const char* choice;
        const char* name;
    } cases[] = {
        {"Statistik", "t_Statistik.kml"},
        {":Profil", "t_Profil.kml"},
        {"Statistik:Profil", "t_Statistik.kml"},
        {"Profil:Speed_relativ", "t_Profil.kml"},
        {"Speed_relativ:Statistik", "t_Speed.kml"},
        {"Statistik:Details_Hoehe_G-Force", "t_Details_H_G.kml"},
        {":Runden", "t_Runden.kml"},
        {"Runden:Statistik", "t_Runden.kml"},
        {"Runden:Details_Speed_G-Force", "t_Details_Sp_G.kml"},
    };
    for (const auto& c : cases) EXPECT_EQ(output_name("t.log", parse_choice(c.choice)), c.name) << c.choice;
}

TEST_F(SummaryCli, FlagsAddTheirCalculationsAfterTheOthers) {
    write_file(path("t.log"), test::nmea_log());
    struct Case {
        // The order of the flags doesn't count: --profile before --summary still puts Statistik
        // ahead of Profil. With --choice the folders keep the order given there.
        std::vector<std::string> args;
        const char* output;
        const char* folders;
    } cases[] = {
        {{"--summary", "t.log"}, "t_Statistik.kml", "Statistik;"},
        {{"--profile", "t.log"}, "t_Profil.kml", "Profil;"},
        {{"--profile", "--summary", "--details", "Speed_Speed", "t.log"}, "t_Details_Sp_Sp.kml",
         "Details_Speed_Speed;Details;Maxima;Statistik;Profil;"},  // with the detail track's own folders
        {{"--summary-csv", "s.csv", "--speed", "t.log"}, "t_Speed.kml", "Speed_relativ;Statistik;"},
        {{"--choice", "Profil:Statistik", "--summary-csv", "s.csv", "t.log"}, "t_Profil.kml", "Profil;Statistik;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("   Output: ") + c.output + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(folder_names(test::read_document(path(c.output))), c.folders);
        // The console shows the summary block exactly when the document has a Statistik folder, so
        // Profil alone must print none.
        EXPECT_EQ(r.out.find("   Statistik:") != std::string::npos,
                  std::string(c.folders).find("Statistik") != std::string::npos);
        // Two cases write t_Profil.kml, and a leftover from the first could pass for the output of
        // the second. s.csv stays, as its lines are counted after the loop.
        fs::remove(path(c.output));
    }
    // Two runs with the CSV: the header and two rows.
    const std::string csv = test::read_document(path("s.csv"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
}

TEST_F(SummaryCli, CombinationsThatWouldLoseTheSummaryAreRefused) {
    write_file(path("t.log"), test::nmea_log());
    // --summary beside --choice is refused even where the choice already names Statistik, while
    // --summary-csv is refused only with a choice that lacks it.
    const std::vector<std::string> refused[] = {
        {"--summary", "--gpx", "t.log"},
        {"--profile", "--gpx", "t.log"},
        {"--summary-csv", "s.csv", "--gpx", "t.log"},
        {"--summary", "--choice", "Statistik", "t.log"},
        {"--summary-csv", "s.csv", "--choice", "Details_Speed_Speed", "t.log"},
        {"--summary", "--zip", "t.log"},
    };
    for (const auto& args : refused) {
        auto r = run_cli(args, dir_);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
    }
    // Two of the refused command lines name s.csv, so the refusal has to come before the file is
    // created.
    EXPECT_FALSE(fs::exists(path("s.csv")));
    auto help = run_cli({"--help"}, dir_);
    EXPECT_NE(help.out.find("--summary-csv"), std::string::npos);
    EXPECT_NE(help.out.find("Statistik"), std::string::npos);
    EXPECT_NE(help.out.find("Profil"), std::string::npos);
}

// The CSV is opened before the first log is touched: a path that can't be
// written is bad usage, and nothing is converted.
TEST_F(SummaryCli, ACsvThatCannotBeWrittenIsRefusedBeforeAnyLog) {
    write_file(path("t.log"), test::nmea_log());
    // A folder of that name makes the path exist and yet impossible to open for writing; the
    // second path fails because its parent folder doesn't exist.
    fs::create_directory(path("s.csv"));
    for (const char* csv : {"s.csv", "missing/s.csv"}) {
        SCOPED_TRACE(csv);
        auto r = run_cli({"--summary-csv", csv, "t.log"}, dir_);
        EXPECT_EQ(r.status, 2);
        // Named as the system spells it: on Windows with a backslash.
        EXPECT_NE(r.err.find(fs::path(csv).make_preferred().string()), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(path("t_Statistik.kml")));
        // The check must not create the parent folder either.
        EXPECT_FALSE(fs::exists(path("missing")));
    }
}

// A CSV that the check created, or one that was empty before, still gets its
// header with the first row.
TEST_F(SummaryCli, AnEmptyCsvGetsItsHeaderWithTheFirstRow) {
    write_file(path("t.log"), test::nmea_log());
    write_file(path("empty.csv"), "");
    for (const char* csv : {"new.csv", "empty.csv"}) {
        SCOPED_TRACE(csv);
        auto r = run_cli({"--summary-csv", csv, "t.log"}, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string text = test::read_document(path(csv));
        // rfind from position 0 can match only at the start, so this tests for a prefix: the UTF-8
        // byte order mark, then the header.
        EXPECT_EQ(text.rfind("\xEF\xBB\xBFLog,Fixes,", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    }
    // Checked, but the run ended before a log was summed up: the file is
    // there, empty, and takes the header with the next run's row.
    auto r = run_cli({"--summary-csv", "later.csv", "missing.log"}, dir_);
    // The arguments were fine and only the log is missing, hence 1 and not the 2 of bad usage.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::read_document(path("later.csv")), "");
    run_cli({"--summary-csv", "later.csv", "t.log"}, dir_);
    EXPECT_EQ(test::read_document(path("later.csv")).rfind("\xEF\xBB\xBFLog,", 0), 0u);
}

TEST_F(SummaryCli, TheReadingOfEveryTalkerFeedsTheSummaryAndTheProfile) {
    std::string log = "$GPTXT,start\n";
    // 25 fixes, one a second from 10:00:00 to 10:00:24; staying below 60 keeps the two-digit
    // seconds valid.
    for (int k = 0; k < 25; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.000", k);
        log += test::as_talker(test::gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0), "GN") + "\n" +
               test::as_talker(test::rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0), "GN") + "\n";
    }
    write_file(path("gn.log"), log + "$GPTXT,end\n");
    auto r = run_cli({"--all-talkers", "--summary", "--profile", "gn.log"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("   Statistik:\n      Fixes:                  25\n"), std::string::npos) << r.out;
    const std::string kml = test::read_document(path("gn_Statistik.kml"));
    size_t whens = 0;
    // Each fix must appear once as a time in the document, so a fix dropped or written twice
    // changes the count.
    for (size_t p = kml.find("<when>"); p != std::string::npos; p = kml.find("<when>", p + 1)) ++whens;
    EXPECT_EQ(whens, 25u);

    // The counter-check: without --all-talkers the same GN sentences give no fixes, so the 25
    // above came from that flag.
    r = run_cli({"--summary", "gn.log"}, dir_);
    EXPECT_NE(r.out.find("   Statistik: keine GPS-Fixes im Log\n"), std::string::npos) << r.out;
}
