#pragma once
// Shared helpers of the tests: a scratch directory, files in and out, a host
// that records what a command says, and running plenvix-cli.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"

namespace plenvix::test {

// A fresh directory per test; the working directory is restored afterwards.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path path(const std::string& name) const { return dir_ / std::filesystem::u8path(name); }
    std::filesystem::path dir_;

private:
    std::filesystem::path old_cwd_;
};

void write_file(const std::filesystem::path& p, std::string_view content);
std::string read_file(const std::filesystem::path& p);
// A document the program wrote, its line ends (CR LF on Windows) as "\n":
// the expectations are written with "\n". lf_text does it to text in hand.
std::string read_document(const std::filesystem::path& p);
std::string lf_text(std::string text);

struct RecordingHost : Host {
    std::string text;    // log text and error reports, in order
    std::string errors;  // error reports alone
    std::vector<std::string> questions;
    std::vector<Answer> presets;  // each question's default button
    bool answer = false;
    // A stand-in trash: when set, files moved to the trash land in it.
    std::optional<std::filesystem::path> trash;
    int pumps = 0;
    int slept_ms = 0;
    void write(std::string_view t) override { text += t; }
    void write_error(std::string_view t) override {
        text += t;
        errors += t;
    }
    void pump() override { ++pumps; }
    bool ask_yes_no(std::string_view m, Answer preset) override {
        questions.emplace_back(m);
        presets.push_back(preset);
        return answer;
    }
    bool move_to_trash(const std::filesystem::path& file) override {
        if (!trash) return false;
        std::filesystem::rename(file, *trash / file.filename());
        return true;
    }
    void sleep_ms(int ms) override { slept_ms += ms; }
};

struct CliResult {
    int status;
    std::string out;
    std::string err;
};
// Runs plenvix-cli with `args` (quoted here) in `cwd`. On Windows the CR LF
// line ends of its console output come back as LF.
CliResult run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// A GGA and an RMC sentence of one fix, with a correct checksum.
std::string gga(const std::string& time, double lat, double lon, int quality, double alt);
std::string rmc(const std::string& time, const std::string& date, double lat, double lon, double knots);
// An NMEA angle: whole degrees in `deg_digits` digits, then the minutes
// with `decimals` decimals (no hemisphere).
std::string ddmm(double deg, int deg_digits, int decimals = 4);
// "$<body>*HH"
std::string with_checksum(const std::string& body);
// A "$..*HH" sentence under another talker ("GN"), its checksum made anew.
std::string as_talker(const std::string& sentence, const std::string& talker);

// A log with `fixes` GGA sentences of quality 1 and their RMC sentences.
std::string nmea_log(int fixes = 30);

struct Member {
    std::string name;  // as stored, CP437 bytes
    std::string content;
    bool deflated = false;
};
// The members of a consistent archive, read back with libzip; none if it isn't one.
std::vector<Member> members(const std::filesystem::path& archive);

std::filesystem::path corpus_dir();

// The shell's output of `cmd`, and its status.
std::string shell(const std::string& cmd, int* status = nullptr);
// The schemas check the documents after two rewrites, as the schema notes
// say: the root namespace is the OGC one, and a folder's visibility comes
// before its open flag. A KMZ is checked by its member; `scratch` takes the
// rewritten text. Always true where the shell's tools are not there.
bool valid_kml(const std::filesystem::path& kml, const std::filesystem::path& scratch, std::string& errors);

// The build machine's shell with its tools (xmllint, unzip, gpsbabel) is
// there when the tests run where they were built; not for Windows programs
// under wine, which leave out the checks that need them.
#ifdef _WIN32
inline constexpr bool shell_tools = false;
#else
inline constexpr bool shell_tools = true;
#endif

// Writes `log` to dir/t.log, runs the detail builder inside a folder named
// `calc` as the run does, and returns the whole document dir/t.kml.
std::string convert_detail(const std::filesystem::path& dir, const std::string& log, const std::string& calc);

}  // namespace plenvix::test
