#include <gtest/gtest.h>

#include <filesystem>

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
