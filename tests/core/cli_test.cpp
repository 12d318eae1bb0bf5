#include <gtest/gtest.h>

#include <filesystem>

#include "common/calculation.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::read_file;
using plenvix::test::run_cli;
using plenvix::test::write_file;

namespace {

std::string good_log() {
    std::string log = "$GPTXT,start\n";
    for (int k = 0; k < 30; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.000", k);
        log += test::gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0) + "\n" + test::rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0) + "\n";
    }
    return log + "$GPTXT,end\n";
}

class CliTest : public test::ScratchDir {};

}  // namespace

TEST_F(CliTest, ChoiceStringAndFriendlyFlagsGiveTheSameOutputs) {
    write_file(path("b.log"), good_log());
    write_file(path("track.log"), good_log());
    struct Case {
        std::vector<std::string> args;
        const char* output;
    } cases[] = {
        {{"--choice", "Hoehe_Boden:Speed_relativ:Details_Speed_Speed", "track.log"}, "track_Details_Sp_Sp.kml"},
        {{"--altitude", "Boden", "--speed", "--details", "Speed_Speed", "track.log"}, "track_Details_Sp_Sp.kml"},
        {{"track.log"}, "track_Details_Sp_Sp.kml"},
        {{"--altitude", "absolut", "track.log"}, "track_Hoehe.kml"},
        {{"--speed", "track.log"}, "track_Speed.kml"},
        {{"--accel", "track.log"}, "track_Beschl.kml"},
        {{"--details", "Hoehe_G-Force", "track.log"}, "track_Details_H_G.kml"},
    };
    for (const auto& c : cases) {
        auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, std::string("choosen Files:\n\n  track.log\n\n\n"
                                     "\n     File: track.log \n  working:  ... please wait ...  - beendet\n"
                                     "   Output: ") +
                             c.output + "\n\n\n  ---  All Files are processed ---\n\n");
        EXPECT_TRUE(fs::exists(path(c.output)));
    }
    // Several files: sorted, outputs beside each, whatever the cwd.
    fs::create_directory(path("sub"));
    auto r = run_cli({"--speed", "../track.log", "../b.log"}, path("sub"));
    EXPECT_EQ(r.status, 0);
    const std::string listing = "choosen Files:\n\n  b.log\n  track.log\n\n\n";
    EXPECT_EQ(r.out.substr(0, listing.size()), listing);
    EXPECT_TRUE(fs::exists(path("b_Speed.kml")));
}

// Names beyond ASCII, with blanks, in a folder of the same kind: given on the
// command line, listed in the log as UTF-8, and the outputs named after them.
TEST_F(CliTest, NamesWithBlanksAndUmlautsConvertAndNameTheirOutputs) {
    const std::string folder = "Touren mit \xC3\x9Cml\xC3\xA4uten";  // Ü, ä
    const std::string log = "M\xC3\xBCller Tour.nmea";                 // ü
    fs::create_directory(path(folder));
    write_file(path(folder) / fs::u8path(log), good_log());
    struct Case {
        std::vector<std::string> args;
        const char* output;
    } cases[] = {
        {{"--gpx", folder + "/" + log}, "M\xC3\xBCller Tour.gpx"},
        {{"--altitude", "Boden", folder + "/" + log}, "M\xC3\xBCller Tour_2D.kml"},
    };
    for (const auto& c : cases) {
        auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "choosen Files:\n\n  " + log + "\n\n\n\n     File: " + log +
                             " \n  working:  ... please wait ...  - beendet\n   Output: " + c.output +
                             "\n\n\n  ---  All Files are processed ---\n\n");
        EXPECT_TRUE(fs::exists(path(folder) / fs::u8path(c.output))) << c.output;
    }
    auto r = run_cli({"--zip", folder + "/" + log}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(path(folder) / fs::u8path("M\xC3\xBCller Tour.zip")));
}

TEST_F(CliTest, FailureEndsTheLineAndGoesToStandardError) {
    auto r = run_cli({"--speed", "missing.log"}, dir_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "choosen Files:\n\n  missing.log\n\n\n\n     File: missing.log \n  working:  ... please wait ...\n");
    EXPECT_EQ(r.err, "Error: cannot read 'missing.log': No such file or directory\n");
}

TEST_F(CliTest, QuestionIsAnsweredNoUnlessAskedToDelete) {
    write_file(path("nofix.log"), "$GPTXT,a\n$GPTXT,b\n$GPTXT,c\n");
    auto r = run_cli({"--speed", "nofix.log"}, dir_);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("----- ERROR - no GPS fix found  - not deleted\n - beendet\n   Output: nofix_Speed.kml\n"),
              std::string::npos);
    r = run_cli({"--speed", "--delete-without-fix", "nofix.log"}, dir_);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("----- ERROR - no GPS fix found nofix.log  - deleted\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("nofix.log")));
}

TEST_F(CliTest, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {"--altitude", "hoch", "x.log"},
        {"--choice", "GPX", "--speed", "x.log"},
        {"--zip", "--speed", "x.log"},
        {"--no-such-flag"},
    };
    for (const auto& args : bad) {
        auto r = run_cli(args, dir_);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err, "") << args[0];
        EXPECT_EQ(r.out, "") << args[0];
    }
    auto help = run_cli({"--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("plenvix-cli --choice \"Hoehe_Boden:Speed_relativ:Details_Speed_Speed\" track.log"),
              std::string::npos);
}

TEST_F(CliTest, EmptyFileListWritesOnlyTheClosingLine) {
    auto r = run_cli({"--speed"}, dir_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\n\n  ---  All Files are processed ---\n\n");
}

// Three logs in folders of their own, the middle one failing: with
// --keep-going the first and the third are converted, the failure reported
// with the very text of a run without it, and the failed files counted.
TEST_F(CliTest, KeepGoingConvertsTheOtherFilesAndCountsTheFailures) {
    struct Case {
        const char* what;
        void (*make_middle)(const fs::path& dir);
    } cases[] = {
        {"a missing log", [](const fs::path& dir) { fs::create_directory(dir / "2"); }},
        {"a folder named like a log", [](const fs::path& dir) { fs::create_directories(dir / "2" / "b.log"); }},
        {"a missing folder", [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("1"));
        fs::remove_all(path("2"));
        fs::remove_all(path("3"));
        fs::create_directory(path("1"));
        fs::create_directory(path("3"));
        write_file(path("1/a.log"), good_log());
        write_file(path("3/c.log"), good_log());
        c.make_middle(dir_);
        const std::vector<std::string> files = {"1/a.log", "2/b.log", "3/c.log"};

        std::vector<std::string> args = {"--speed"};
        args.insert(args.end(), files.begin(), files.end());
        const auto stopped = run_cli(args, dir_);
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.err.rfind("Error: ", 0), 0u) << stopped.err;
        EXPECT_NE(stopped.err.find("b.log"), std::string::npos) << stopped.err;
        EXPECT_EQ(stopped.out.find("All Files are processed"), std::string::npos);
        EXPECT_TRUE(fs::exists(path("1/a_Speed.kml")));
        EXPECT_FALSE(fs::exists(path("3/c_Speed.kml")));

        args.insert(args.begin(), "--keep-going");
        const auto went_on = run_cli(args, dir_);
        EXPECT_EQ(went_on.status, 1);
        EXPECT_EQ(went_on.err, stopped.err);
        EXPECT_EQ(went_on.out.substr(0, stopped.out.size()), stopped.out);  // as far as the run without it went
        EXPECT_NE(went_on.out.find("\n     File: c.log \n  working:  ... please wait ...  - beendet\n"
                                   "   Output: c_Speed.kml\n"),
                  std::string::npos)
            << went_on.out;
        const std::string end = "\n\n  ---  All Files are processed ---\n\n  1 of 3 files failed\n";
        ASSERT_GE(went_on.out.size(), end.size());
        EXPECT_EQ(went_on.out.substr(went_on.out.size() - end.size()), end);
        EXPECT_NE(test::read_document(path("3/c_Speed.kml")).find("</kml>"), std::string::npos);
    }
    // Nothing failing: the same run, byte for byte, as without the flag.
    const auto plain = run_cli({"--speed", "1/a.log", "3/c.log"}, dir_);
    const auto keeping = run_cli({"--keep-going", "--speed", "1/a.log", "3/c.log"}, dir_);
    EXPECT_EQ(keeping.status, 0);
    EXPECT_EQ(keeping.out, plain.out);
    EXPECT_EQ(keeping.err, "");
}

// Names that no builder knows are converted as the window converts typed
// combo text, with a warning that names the known calculations.
TEST_F(CliTest, UnknownCalculationsAreWarnedAboutAndConverted) {
    write_file(path("t.log"), good_log());
    struct Case {
        std::vector<std::string> args;
        const char* unknown;  // nullptr: no warning
        const char* output;
    } cases[] = {
        {{"--choice", "Nonsense", "t.log"}, "Nonsense", "t.kml"},
        {{"--details", "Foo", "t.log"}, "Details_Foo", "t_Details_.kml"},
        {{"--choice", "Speed_relativ:hoehe_boden", "t.log"}, "hoehe_boden", "t_Speed.kml"},
        {{"--choice", "GPX", "t.log"}, nullptr, "t.gpx"},
        {{"--choice",
          "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed:"
          "Details_Speed_G-Force:Details_Hoehe_Speed:Details_Hoehe_G-Force:Statistik:Profil",
          "t.log"},
         nullptr, "t_Details_Sp_Sp.kml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("   Output: ") + c.output + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("All Files are processed"), std::string::npos);
        EXPECT_TRUE(fs::exists(path(c.output)));
        fs::remove(path(c.output));
        if (!c.unknown) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.err.rfind(std::string("Warning: no builder knows the calculation \"") + c.unknown + "\"", 0), 0u)
            << r.err;
        const std::string listed = r.err.substr(r.err.find("Known calculations: "));
        for (std::string_view known : known_calculations) EXPECT_NE(listed.find(known), std::string::npos) << known;
    }
}

// GPX is a document of its own: with other calculations the run would write
// two documents and report one.
TEST_F(CliTest, GpxWithOtherCalculationsIsRefused) {
    write_file(path("t.log"), good_log());
    for (const char* choice : {"GPX:Speed_relativ", "Hoehe_Boden:GPX", ":GPX:Nonsense"}) {
        SCOPED_TRACE(choice);
        const auto r = run_cli({"--choice", choice, "t.log"}, dir_);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("GPX"), std::string::npos);
        EXPECT_EQ(r.err.find("Warning"), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // t.log alone
    }
}

TEST_F(CliTest, HelpStatesWhatZipDeletesAndTheSizeRule) {
    const auto help = run_cli({"--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    for (const char* said : {"501 KiB", "deleted once the archive is complete", "--keep-going"}) {
        EXPECT_NE(help.out.find(said), std::string::npos) << said;
    }
}
