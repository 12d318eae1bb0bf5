// What a window's gauge is told during a run and a compression: values that
// rise within a long file and across files, and a gauge that ends full when
// the command ran to its end and empty when a failure or the user stopped it.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/core/compress.h"
#include "app/core/run.h"
#include "common/interrupted.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using namespace plenvix::test;

namespace {

struct GaugeHost : RecordingHost {
    std::vector<std::pair<std::size_t, std::size_t>> shown;
    int stop_after_pumps = -1;  // the user stops the command at this pump
    void progress(std::size_t done, std::size_t total) override { shown.emplace_back(done, total); }
    void pump() override {
        if (++pumps == stop_after_pumps) throw Interrupted{};
    }
};

// Several read blocks long, so that the reading reports on its way.
const std::string& long_log() {
    static const std::string log = nmea_log(6000);
    return log;
}

// What the gauge showed: one total throughout, the values never going back
// before the last one (which ends the command).
struct Shown {
    std::size_t total = 0;
    std::vector<std::size_t> values;
};

Shown check_shown(const GaugeHost& host) {
    Shown out;
    EXPECT_FALSE(host.shown.empty());
    if (host.shown.empty()) return out;
    out.total = host.shown.front().second;
    for (std::size_t k = 0; k < host.shown.size(); ++k) {
        const auto& [done, total] = host.shown[k];
        EXPECT_EQ(total, out.total) << "at " << k;
        EXPECT_LE(done, total) << "at " << k;
        if (k > 0 && k + 1 < host.shown.size()) {
            EXPECT_GE(done, host.shown[k - 1].first) << "at " << k;
        }
        out.values.push_back(done);
    }
    EXPECT_EQ(out.values.front(), 0u);
    return out;
}

// How many values lie strictly between `from` and `to`.
std::size_t between(const Shown& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t v : s.values) n += v > from && v < to;
    return n;
}

class Gauge : public ScratchDir {
protected:
    bool run(const std::string& choice, const std::vector<std::string>& names, KeepGoing* keep_going = nullptr) {
        FileList files;
        for (const auto& n : names) files.push_back(path(n).u8string());
        Log log(host);
        return KML_Erstellen(choice, files, log, {}, {}, keep_going);
    }
    bool pack(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(path(n).u8string());
        Log log(host);
        return Files_for_kml2kmz(paths, log);
    }
    GaugeHost host;
};

TEST_F(Gauge, RunMovesWithinEachLongLogAndAcrossLogsToTheEnd) {
    write_file(path("a.log"), long_log());
    write_file(path("b.log"), long_log());
    ASSERT_TRUE(run("Hoehe_Boden:Speed_relativ", {"a.log", "b.log"}));
    const Shown s = check_shown(host);
    ASSERT_GT(s.total, 0u);
    EXPECT_EQ(s.values.back(), s.total);
    EXPECT_GE(s.values.back(), s.values[s.values.size() - 2]);
    // Two logs of the same size: each one half. Within each, the reading of
    // both calculations moves the gauge, not only the steps between them.
    EXPECT_GE(between(s, 0, s.total / 2), 4u);
    EXPECT_GE(between(s, s.total / 2, s.total), 4u);
    // Each of a log's three steps (its fix test, two calculations) is a third of its half.
    const std::size_t third = s.total / 6;
    EXPECT_GE(between(s, third, 2 * third), 1u);
    EXPECT_GE(between(s, 2 * third, 3 * third), 1u);
}

TEST_F(Gauge, GpxOnlyRunMovesWithinTheLog) {
    write_file(path("a.log"), long_log());
    ASSERT_TRUE(run("GPX", {"a.log"}));
    const Shown s = check_shown(host);
    EXPECT_EQ(s.values.back(), s.total);
    EXPECT_GE(between(s, s.total / 2, s.total), 2u) << "the GPX track's reading";
}

TEST_F(Gauge, RunThatEndsEarlyLeavesItEmptyAndOneThatEndsFull) {
    struct Case {
        const char* what;
        std::vector<std::string> logs;
        bool keep_going;
        int stop_after_pumps;
        bool delete_without_fix;
        bool full;
    } cases[] = {
        {"a failure ends the window's run", {"a.log", "missing.log", "c.log"}, false, -1, false, false},
        {"the user stops it within a long log", {"a.log", "c.log"}, false, 9000, false, false},
        {"a run that goes on past a failure ends", {"a.log", "missing.log", "c.log"}, true, -1, false, true},
        {"a log without fix, kept", {"nofix.log", "c.log"}, false, -1, false, true},
        {"a log without fix, deleted", {"c.log", "nofix.log"}, false, -1, true, true},
    };
    write_file(path("a.log"), long_log());
    write_file(path("c.log"), long_log());
    write_file(path("nofix.log"), "no fix here\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = GaugeHost{};
        host.stop_after_pumps = c.stop_after_pumps;
        host.answer = c.delete_without_fix;
        KeepGoing keep_going;
        try {
            run("Hoehe_Boden", c.logs, c.keep_going ? &keep_going : nullptr);
        } catch (const Interrupted&) {
            EXPECT_GT(c.stop_after_pumps, 0);
        }
        const Shown s = check_shown(host);
        // It had moved on before it ended.
        EXPECT_GE(between(s, 0, s.total), 2u);
        EXPECT_EQ(s.values.back(), c.full ? s.total : 0u);
    }
}

TEST_F(Gauge, CompressionMovesByTheBytesPackedToTheEnd) {
    write_file(path("a.kml"), long_log());
    write_file(path("b.bin"), long_log());
    ASSERT_TRUE(pack({"a.kml", "b.bin"}));
    const Shown s = check_shown(host);
    ASSERT_GT(s.total, 2 * long_log().size());
    EXPECT_EQ(s.values.back(), s.total);
    EXPECT_GE(between(s, 0, s.total / 2), 2u);
    EXPECT_GE(between(s, s.total / 2, s.total), 2u);
}

TEST_F(Gauge, CompressionThatEndsEarlyLeavesItEmpty) {
    write_file(path("a.kml"), long_log());
    write_file(path("b.bin"), long_log());
    fs::create_directory(path("folder.kml"));
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int stop_after_pumps;
    } cases[] = {
        {"a failure", {"a.kml", "folder.kml", "b.bin"}, -1},
        {"stopped while packing", {"b.bin", "a.kml"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = GaugeHost{};
        host.stop_after_pumps = c.stop_after_pumps;
        try {
            EXPECT_FALSE(pack(c.files));
        } catch (const Interrupted&) {
            EXPECT_GT(c.stop_after_pumps, 0);
        }
        const Shown s = check_shown(host);
        EXPECT_GE(between(s, 0, s.total), 1u);
        EXPECT_EQ(s.values.back(), 0u);
    }
}

}  // namespace
