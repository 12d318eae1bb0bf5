// Opening the outputs after a command: which files the run and the
// compression tool hand on (everywhere), and plenvix-cli --open with a
// stand-in program for the types (POSIX: xdg-open).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/compress.h"
#include "app/core/run.h"
#include "support/test_support.h"
#ifndef _WIN32
#include "support/stand_in_opener.h"
#endif

namespace fs = std::filesystem;
using namespace plenvix;
using namespace plenvix::test;

namespace {

class OpenOutputs : public ScratchDir {
protected:
    // The names as full paths of one spelling, for comparing.
    std::vector<std::string> full(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const std::string& n : names) out.push_back(fs::weakly_canonical(path(n)).u8string());
        return out;
    }
    static std::vector<std::string> spelled(const Outputs& outputs) {
        std::vector<std::string> out;
        for (const std::string& o : outputs) out.push_back(fs::weakly_canonical(fs::u8path(o)).u8string());
        return out;
    }
    RecordingHost host;
    Log log{host};
};

}  // namespace

// What the run hands on: each file's output as it is in the end (after the
// size rule), only when it is complete, whatever folder the log is in.
TEST_F(OpenOutputs, TheRunHandsOnEachFinishedOutput) {
    write_file(path("ride.nmea"), nmea_log(30));
    write_file(path("large.nmea"), nmea_log(1000));
    write_file(path("nofix.nmea"), nmea_log(5));
    fs::create_directory(path("sub folder"));
    write_file(path("sub folder/b.nmea"), nmea_log(30));
    struct Case {
        const char* choice;
        std::vector<std::string> logs;
        bool delete_without_fix;
        std::vector<std::string> outputs;
    } cases[] = {
        {"Details_Speed_Speed", {"ride.nmea"}, false, {"ride_Details_Sp_Sp.kml"}},
        {"GPX", {"ride.nmea"}, false, {"ride.gpx"}},
        {"Details_Speed_Speed", {"large.nmea"}, false, {"large_Details_Sp_Sp.kmz"}},
        {"Speed_relativ", {"sub folder/b.nmea", "ride.nmea"}, false, {"sub folder/b_Speed.kml", "ride_Speed.kml"}},
        {"", {"ride.nmea"}, false, {}},                              // no calculation: no output
        {"Speed_relativ", {"nofix.nmea"}, true, {}},                 // deleted: no output
        {"Speed_relativ", {"missing.nmea", "ride.nmea"}, false, {}}, // the failure ends the run first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.logs.front());
        host.answer = c.delete_without_fix;
        FileList files;
        for (const std::string& l : c.logs) files.push_back(path(l).u8string());
        Outputs written;
        KML_Erstellen(c.choice, files, log, {}, {}, nullptr, &written);
        EXPECT_EQ(spelled(written), full(c.outputs));
        fs::current_path(dir_);
    }
    // Going on past a failure, the later outputs are handed on.
    FileList files{path("missing.nmea").u8string(), path("ride.nmea").u8string()};
    Outputs written;
    KeepGoing failed;
    EXPECT_FALSE(KML_Erstellen("Hoehe_Boden", files, log, {}, {}, &failed, &written));
    EXPECT_EQ(spelled(written), full({"ride_2D.kml"}));
}

TEST_F(OpenOutputs, TheCompressionToolHandsOnEachArchive) {
    write_file(path("track.kml"), "<kml/>");
    write_file(path("log.bin"), "bytes");
    write_file(path("old.zip"), "an archive already");
    Outputs written;
    EXPECT_TRUE(Files_for_kml2kmz({path("track.kml").u8string(), path("old.zip").u8string(), path("log.bin").u8string()},
                                  log, &written));
    // old.zip would replace itself and is skipped: nothing of it to open.
    EXPECT_EQ(spelled(written), full({"track.kmz", "log.zip"}));
}

#ifndef _WIN32
namespace {

const std::string no_program = "Kein Programm zum \xC3\x96" "ffnen von ";
// A folder name that a shell would take apart.
const std::string odd = "Tour; $(touch x) 'a'";

class OpenCli : public OpenOutputs {
protected:
    void SetUp() override {
        OpenOutputs::SetUp();
        ASSERT_TRUE(StandInOpener::available()) << "xdg-open is missing (scripts/setup installs xdg-utils)";
        fs::create_directory(path("opener"));
    }
    // A folder with a copy of the sample ride, and one in a folder inside.
    fs::path fresh(const std::string& name) const {
        const fs::path folder = path(name);
        fs::create_directories(folder / fs::u8path(odd));
        fs::copy_file(fs::path(PLENVIX_SOURCE_DIR) / "samples" / "ride.nmea", folder / "ride.nmea");
        fs::copy_file(folder / "ride.nmea", folder / fs::u8path(odd) / "tour.nmea");
        return folder;
    }
};

}  // namespace

// plenvix-cli --open opens exactly the run's outputs, each as one argument,
// and adds nothing to the log; a type without a program gets one line and
// leaves the exit status alone. The same command without --open opens
// nothing, though the programs are there, and logs the same.
TEST_F(OpenCli, OpensExactlyTheOutputsOrSaysThatNoProgramIsThere) {
    struct Case {
        std::vector<std::string> before;  // a run that makes the inputs
        std::vector<std::string> args;    // without --open
        bool programs;
        std::vector<std::string> outputs;  // in the order opened
    } cases[] = {
        {{}, {"--details", "Speed_Speed", "--profile", "ride.nmea"}, true, {"ride_Details_Sp_Sp.kml"}},
        {{}, {"--gpx", "ride.nmea", odd + "/tour.nmea"}, true, {odd + "/tour.gpx", "ride.gpx"}},
        {{}, {"--details", "Hoehe_G-Force", "ride.nmea"}, false, {"ride_Details_H_G.kml"}},
        {{"--speed", "ride.nmea"}, {"--zip", "ride_Speed.kml", "ride.nmea"}, true, {"ride_Speed.kmz", "ride.zip"}},
        {{}, {"--zip", "ride.nmea"}, false, {"ride.zip"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + (c.programs ? ", with programs" : ", without programs"));
        ++k;
        CliResult r[2];
        for (int open : {0, 1}) {
            const fs::path folder = fresh("case" + std::to_string(k) + (open ? "-open" : ""));
            if (!c.before.empty()) {
                ASSERT_EQ(run_cli(c.before, folder).status, 0);
            }
            StandInOpener opener(path("opener"), c.programs ? output_mime_types : std::vector<std::string>{});
            std::vector<std::string> args = c.args;
            if (open) args.insert(args.begin(), "--open");
            r[open] = run_cli(args, folder);
            std::vector<std::string> expected;
            if (open && c.programs) {
                for (const std::string& o : c.outputs) expected.push_back(fs::weakly_canonical(folder / fs::u8path(o)).u8string());
            }
            EXPECT_EQ(spelled(opener.opened()), expected);
            EXPECT_FALSE(fs::exists(folder / "x"));
            EXPECT_FALSE(fs::exists(folder / fs::u8path(odd) / "x"));
        }
        EXPECT_EQ(r[1].status, 0) << r[1].err;
        EXPECT_EQ(r[1].err, "");
        std::string expected = r[0].out;
        if (!c.programs) {
            for (const std::string& o : c.outputs) expected += no_program + fs::u8path(o).filename().u8string() + "\n";
        }
        EXPECT_EQ(r[1].out, expected);
    }
}
#endif
