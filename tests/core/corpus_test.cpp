#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/run.h"
#include "support/test_support.h"
#include "fixes/fix_stream.h"

namespace fs = std::filesystem;
using namespace plenvix;

// Every real receiver log converts with every calculation, by default,
// with the reading of every talker and with the lean from the course, the
// KML documents are well-formed, and the trip summary is in the log.
class CorpusTest : public test::ScratchDir {};

TEST_F(CorpusTest, EveryLogConvertsWithEveryCalculation) {
    std::vector<fs::path> logs;
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (e.is_regular_file() && e.path().filename() != "README.md") logs.push_back(e.path());
    }
    ASSERT_GE(logs.size(), 20u);
    const char* const choices[] = {
        "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed",
        "Details_Speed_G-Force:Details_Hoehe_Speed:Details_Hoehe_G-Force",
        "Statistik:Profil",
        "GPX",
    };
    for (const auto& log : logs) {
        fs::path copy = path(log.parent_path().filename().string() + "-" + log.filename().string());
        fs::copy_file(log, copy);
        // The corpus is read-only, and Windows refuses to delete a read-only copy.
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        // By default, with every talker, and with every talker and the lean
        // from the course.
        for (const auto& [all_talkers, precise_lean] : {std::pair{false, false}, {true, false}, {true, true}}) {
            Reading reading;
            reading.all_talkers = all_talkers;
            reading.precise_lean = precise_lean;
            for (const char* choice : choices) {
                SCOPED_TRACE(precise_lean ? "every talker, lean from the course" : all_talkers ? "every talker" : "by default");
                test::RecordingHost host;
                Log l(host);
                FileList files{copy.string()};
                EXPECT_TRUE(KML_Erstellen(choice, files, l, reading)) << log << " " << choice << "\n" << host.errors;
                size_t at = host.text.find("   Output: ");
                ASSERT_NE(at, std::string::npos) << host.text;
                std::string out = host.text.substr(at + 11, host.text.find('\n', at) - at - 11);
                std::string check = "xmllint --noout --huge '" + path(out).string() + "'";
                if (out.size() > 4 && out.substr(out.size() - 4) == ".kmz") {
                    check = "unzip -p '" + path(out).string() + "' | xmllint --noout --huge -";
                }
                if (std::string(choice) == "GPX") {
                    check = "xmllint --noout --nonet --schema '" + (test::corpus_dir().parent_path() / "schemas/gpx.xsd").string() +
                            "' '" + path(out).string() + "' 2>/dev/null";
                }
                if (test::shell_tools) {
                    EXPECT_EQ(std::system(check.c_str()), 0) << out;
                }
                EXPECT_EQ(host.text.find("   Read: ") != std::string::npos, all_talkers) << host.text;
                const bool leans = std::string(choice).find("Details") != std::string::npos ||
                                   std::string(choice).find("Statistik") != std::string::npos;
                EXPECT_EQ(host.text.find("   Lean: ") != std::string::npos, precise_lean && leans) << host.text;
                // The trip summary follows the output line, also for a log without fixes.
                if (std::string(choice).find("Statistik") != std::string::npos) {
                    EXPECT_NE(host.text.find("   Statistik:", at), std::string::npos) << host.text;
                }
                fs::remove(path(out));
            }
        }
        fs::remove(copy);
    }
}

namespace {

// The tuples of the line string named `name`, each as its height.
std::vector<double> heights(const std::string& kml, const std::string& name) {
    std::vector<double> out;
    size_t at = kml.find("<name>" + name + "</name>");
    if (at == std::string::npos) return out;
    size_t b = kml.find("<coordinates>\n", at) + 14;
    std::istringstream tuples(kml.substr(b, kml.find('\n', b) - b));
    for (std::string t; tuples >> t;) out.push_back(std::atof(t.c_str() + t.rfind(',') + 1));
    return out;
}

std::vector<std::string> gpx_times(const std::string& gpx) {
    std::vector<std::string> out;
    for (size_t p = gpx.find("<trkpt "); p != std::string::npos; p = gpx.find("<trkpt ", p + 1)) {
        size_t t = gpx.find("<time>", p) + 6;
        out.push_back(gpx.substr(t, gpx.find("</time>", t) - t));
    }
    return out;
}

std::string document(const fs::path& out) {
    if (out.extension() != ".kmz") return test::read_document(out);
    auto m = test::members(out);
    return m.size() == 1 ? test::lf_text(m[0].content) : "";
}

}  // namespace

// The logs of receivers that write no "$GPGGA" or no "$GPRMC": nothing to
// draw by default, tracks, speeds and timed GPX points with every talker.
TEST_F(CorpusTest, ModernReceiversGiveTracksWithEveryTalker) {
    const char* const logs[] = {
        "gps-measurement-tools/MTV.Local1.ublox-F9K.20200206-181434.nmea",  // u-blox F9K, RTK
        "gpsd/ublox-zed-f9p_hpg1.11.log",                                   // u-blox F9P, among UBX binary
        "gpsd/neo-m8n.log",                                                 // u-blox M8N
        "gpsd/quectel-l76k-dual.log",                                       // Quectel L76K
        "no-licence-stated/GPS-20170525T163439.txt",                        // MediaTek SIM33
        "gpsd/sirfstarv-nmea.log",                                          // SiRF V: RMC only as GN
    };
    for (const char* name : logs) {
        SCOPED_TRACE(name);
        const fs::path copy = path(fs::path(name).filename().string());
        fs::copy_file(test::corpus_dir() / name, copy);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);  // for Windows, as above
        for (bool all_talkers : {false, true}) {
            Reading reading;
            reading.all_talkers = all_talkers;
            std::string outputs[2];
            const char* const choices[] = {"Hoehe_Boden:Speed_relativ:Details_Speed_Speed", "GPX"};
            for (int k = 0; k < 2; ++k) {
                test::RecordingHost host;
                Log l(host);
                FileList files{copy.string()};
                ASSERT_TRUE(KML_Erstellen(choices[k], files, l, reading)) << host.errors;
                size_t at = host.text.find("   Output: ") + 11;
                const fs::path out = path(host.text.substr(at, host.text.find('\n', at) - at));
                outputs[k] = document(out);
                fs::remove(out);
            }
            const std::vector<std::string> times = gpx_times(outputs[1]);
            if (!all_talkers) {
                EXPECT_TRUE(times.empty());
                continue;
            }
            const auto track = heights(outputs[0], "Hoehe_Boden");
            const auto speed = heights(outputs[0], "Speed_relativ");
            EXPECT_GT(track.size(), 20u);
            EXPECT_GT(speed.size(), 20u);
            EXPECT_TRUE(std::any_of(speed.begin(), speed.end(), [](double h) { return h > 0; }));
            size_t placemarks = 0;
            for (size_t p = outputs[0].find("<description>"); p != std::string::npos;
                 p = outputs[0].find("<description>", p + 1)) {
                ++placemarks;
            }
            EXPECT_GT(placemarks, 20u);
            // Timed points, one per epoch: the times rise from point to point.
            ASSERT_GT(times.size(), 20u);
            for (size_t k = 0; k < times.size(); ++k) {
                EXPECT_NE(times[k].substr(0, 4), "1900") << k;
                if (k > 0) {
                    EXPECT_LT(times[k - 1], times[k]) << k;
                }
            }
        }
        fs::remove(copy);
    }
}

// With the lean from the course, no real log shows a rider leaning at
// walking pace or standing: below 10 km/h no lean above 3 degrees, whatever
// the receiver's course and positions do there.
TEST(CorpusLean, NoLeanAtWalkingPace) {
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (!e.is_regular_file() || e.path().filename() == "README.md") continue;
        SCOPED_TRACE(e.path().string());
        Reading reading;
        reading.all_talkers = true;
        reading.precise_lean = true;
        test::RecordingHost host;
        double slow_max = 0, max = 0;
        long long slow = 0;
        for_each_fix(
            e.path(), host,
            [&](const Detail& d, const DerivedFix& f) {
                max = std::max(max, f.lean.Schraeglage);
                if (d.KMh < 10) {
                    ++slow;
                    slow_max = std::max(slow_max, f.lean.Schraeglage);
                }
            },
            reading);
        std::printf("%-70s %7lld slow fixes, lean there at most %5.1f, anywhere %5.1f\n",
                    e.path().lexically_relative(test::corpus_dir()).string().c_str(), slow, slow_max, max);
        EXPECT_LE(slow_max, 3.0);
    }
}

// The reading of every talker reads at least what the default reads: on
// every real log it finds 98 % of the default reading's fixes or more.
TEST(CorpusFixes, EveryTalkerReadingFindsWhatTheDefaultFinds) {
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (!e.is_regular_file() || e.path().filename() == "README.md") continue;
        SCOPED_TRACE(e.path().string());
        long long fixes[2] = {0, 0};
        for (bool all_talkers : {false, true}) {
            Reading reading;
            reading.all_talkers = all_talkers;
            test::RecordingHost host;
            for_each_fix(e.path(), host, [&](const Detail&, const DerivedFix&) { ++fixes[all_talkers]; }, reading);
        }
        std::printf("%-70s %7lld fixes by default, %7lld of every talker\n",
                    e.path().lexically_relative(test::corpus_dir()).string().c_str(), fixes[0], fixes[1]);
        EXPECT_GE(fixes[1] * 100, fixes[0] * 98);
    }
}
