// One reading of a log feeds every view of its settled fixes: each view's
// folder and the report are what that view makes on a reading of its own,
// in whatever order the calculations come.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/output_name.h"
#include "app/core/run.h"
#include "fixes/fix_stream.h"
#include "support/test_support.h"
#include "support/track_session.h"

using namespace plenvix;

namespace {

// Counts the readings of logs: each one's bytes count up from the start.
struct ReadingHost : test::RecordingHost {
    int readings = 0;
    std::optional<std::uintmax_t> last;
    void reading(std::uintmax_t read, std::uintmax_t) override {
        if (!last || read <= *last) ++readings;
        last = read;
    }
};

class FixStream : public test::ScratchDir {
protected:
    struct Result {
        std::string document, page;
        int readings = 0;
    };
    Result run(const std::string& choice, bool report) {
        ReadingHost host;
        Log log(host);
        FileList files{path("s.log").string()};
        EXPECT_TRUE(KML_Erstellen(choice, files, log, {}, {}, nullptr, nullptr, {}, report)) << host.errors;
        Result r;
        r.readings = host.readings;
        const size_t at = host.text.find("   Output: ");
        const std::string output = host.text.substr(at + 11, host.text.find('\n', at) - at - 11);
        if (output.size() > 4 && output.compare(output.size() - 4, 4, ".kmz") == 0) {
            const auto m = test::members(path(output));
            if (!m.empty()) r.document = test::lf_text(m[0].content);
        } else {
            r.document = test::read_document(path(output));
        }
        if (report) r.page = test::read_file(path("s_Bericht.html"));
        std::filesystem::remove(path(output));
        return r;
    }
    // The folder named `name` of a document, from its opening to its close.
    static std::string folder(const std::string& doc, const std::string& name) {
        const std::string open = "\t<Folder>\n\t\t<name>" + name + "</name>";
        const size_t from = doc.find(open);
        if (from == std::string::npos) return "";
        // Folders nest (the detail track's "Details" and "Maxima"): find the
        // close that matches.
        size_t depth = 0, at = from + 1;
        while (true) {
            const size_t o = doc.find("<Folder>", at + 1), c = doc.find("</Folder>", at + 1);
            if (c == std::string::npos) return "";
            if (o != std::string::npos && o < c) {
                ++depth;
                at = o;
            } else if (depth-- == 0) {
                return doc.substr(from, c - from);
            } else {
                at = c;
            }
        }
    }
};

TEST_F(FixStream, EveryViewFromOneReadingAsEachAloneInAnyOrder) {
    test::SessionOptions o;
    o.hz = 5;
    const test::TrackSession session = test::simulate_session(o);
    test::write_file(path("s.log"), session.log());

    const std::vector<std::string> views = {"Details_Speed_G-Force", "Statistik", "Profil", "Runden"};
    // Statistik beside a detail track names the track's own lean too: its
    // reading of its own is the one with the detail track beside it.
    const std::vector<std::string> own = {"Details_Speed_G-Force", "Statistik:Details_Speed_G-Force", "Profil",
                                          "Runden"};
    std::vector<std::string> alone;
    for (size_t k = 0; k < views.size(); ++k) {
        const Result r = run(own[k], false);
        EXPECT_EQ(r.readings, 1) << own[k];
        alone.push_back(folder(r.document, views[k]));
        ASSERT_FALSE(alone.back().empty()) << own[k];
    }
    const std::string page_alone = run("Statistik:Runden:Details_Speed_G-Force", true).page;

    const std::vector<std::string> choices = {
        "Details_Speed_G-Force:Statistik:Profil:Runden",
        "Runden:Profil:Statistik:Details_Speed_G-Force",  // the detail track's folder put aside
        "Hoehe_Boden:Statistik:Speed_relativ:Runden:Details_Speed_G-Force:Profil",
    };
    for (const std::string& choice : choices) {
        SCOPED_TRACE(choice);
        const Result r = run(choice, true);
        const int own_readings = choice.find("Hoehe_Boden") != std::string::npos ? 2 : 0;
        EXPECT_EQ(r.readings, 1 + own_readings) << "the line tracks' and one reading of the fixes";
        for (size_t k = 0; k < views.size(); ++k) EXPECT_EQ(folder(r.document, views[k]), alone[k]) << views[k];
        EXPECT_EQ(r.page, page_alone);
    }
}

// A view that keeps the GGA sentences' positions it is handed.
class PositionRecorder final : public FixView {
public:
    explicit PositionRecorder(bool asks) : asks_(asks) {}
    FixNeeds needs() const override {
        FixNeeds n = FixView::needs();
        n.gga_positions = asks_;
        return n;
    }
    void gga_position(const GgaPosition& p) override { positions.push_back(p); }
    void fix(const Detail&, const DerivedFix&) override { ++fixes; }
    void finish(const FixesRead&) override {}
    std::vector<GgaPosition> positions;
    int fixes = 0;

private:
    bool asks_;
};

// The good GGA sentences' positions go to the views that ask for them, and
// to those only, until the first accepted fix: with their time of day and
// altitude, none of a fix of quality 0 or of a sentence cut before its geoid
// separation.
TEST_F(FixStream, PositionsOfGoodGgaSentencesToTheViewsThatAsk) {
    const std::string cut = test::gga("120002.0", 48.3, 16.3, 1, 170.0);
    // The log's first and last lines are never read.
    test::write_file(path("g.log"), "first line\n" + test::gga("120000.0", 48.2, 16.3, 1, 170.0) + "\n" +
                                        test::gga("120001.0", 48.25, 16.3, 0, 180.0) + "\n" +
                                        cut.substr(0, cut.find(",M,43.4")) + "\n" +
                                        test::gga("120003.5", -48.2001, -16.3001, 2, 171.5) + "\n" +
                                        test::rmc("120003.5", "311226", -48.2001, -16.3001, 10.0) + "\n" +
                                        test::gga("120004.0", -48.2002, -16.3001, 1, 172.0) + "\nlast line\n");
    PositionRecorder asks(true), not_asking(false);
    test::RecordingHost host;
    const FixesRead read = read_fixes(path("g.log"), host, {}, {&not_asking, &asks});
    EXPECT_TRUE(read.rmc_seen);
    EXPECT_TRUE(not_asking.positions.empty());
    EXPECT_EQ(asks.fixes, 1);
    ASSERT_EQ(asks.positions.size(), 2u);
    const GgaPosition& a = asks.positions[0];
    const GgaPosition& b = asks.positions[1];
    EXPECT_NEAR(a.where.north, 48.2, 1e-7);
    EXPECT_NEAR(a.where.east, 16.3, 1e-7);
    EXPECT_EQ(a.seconds_of_day, 12 * 3600.0);
    EXPECT_EQ(a.altitude, 170.0);
    EXPECT_NEAR(b.where.north, -48.2001, 1e-7);
    EXPECT_NEAR(b.where.east, -16.3001, 1e-7);
    EXPECT_EQ(b.seconds_of_day, 12 * 3600.0 + 3.5);
    EXPECT_EQ(b.altitude, 171.5);
}

// A view that keeps one lean per fix: the placemarks' or the views'; one
// that draws the records has them kept until the log has ended.
class LeanRecorder final : public FixView {
public:
    LeanRecorder(FixNeeds needs, bool placemarks, bool draws = false)
        : needs_(needs), placemarks_(placemarks), draws_(draws) {}
    bool draws_records() const override { return draws_; }
    FixNeeds needs() const override { return needs_; }
    void fix(const Detail&, const DerivedFix& f) override {
        leans.push_back(placemarks_ ? f.lean.Schraeglage : f.view_lean.Schraeglage);
    }
    void finish(const FixesRead&) override {}
    std::vector<double> leans;

private:
    FixNeeds needs_;
    bool placemarks_, draws_;
};

// Both estimators in one reading: the placemarks' radius and the views'
// lean from the course, each as a reading of its own gives it; at 1 Hz,
// where every placemark has a radius of its own (and where a gap of 10 s
// in a curve brings a fix's radius with the fix that completes its lean's
// window), and at 10 Hz, where none has; with the records handed on as
// they settle and kept to the end.
TEST_F(FixStream, BothLeansFromOneReading) {
    constexpr double R = 80, v = 50 / 3.6, pi = 3.14159265358979323846;
    std::vector<test::RideFix> curve = test::sampled(120, 1, [&](double t) {
        const double a = v * t / R;
        return test::RideFix{0, R * std::sin(a), R * std::cos(a) - R, v * 3.6, 200, std::fmod(90 + a * 180 / pi, 360)};
    });
    curve.erase(curve.begin() + 40, curve.begin() + 50);
    test::SessionOptions at_1, at_10;
    at_1.hz = 1;
    at_10.hz = 10;
    const struct {
        const char* name;
        std::string log;
    } logs[] = {{"session at 1 Hz", test::simulate_session(at_1).log()},
                {"a 1 Hz curve with a gap", test::ride_log(curve)},
                {"session at 10 Hz", test::simulate_session(at_10).log()}};
    for (const auto& l : logs) {
        test::write_file(path("s.log"), l.log);
        test::RecordingHost host;
        auto leans_of = [&](const Reading& reading, bool placemarks) {
            std::vector<double> out;
            for_each_fix(path("s.log"), host, [&](const Detail&, const DerivedFix& f) {
                out.push_back(placemarks ? f.lean.Schraeglage : f.view_lean.Schraeglage);
            }, reading);
            return out;
        };
        Reading course;
        course.precise_lean = true;
        const std::vector<double> radius_alone = leans_of({}, true), course_alone = leans_of(course, true);
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (kept ? ", the records kept" : ""));
            LeanRecorder placemarks({true, false, true, false}, true, kept), views({false, false, true, true}, false);
            read_fixes(path("s.log"), host, {}, {&placemarks, &views});
            EXPECT_EQ(placemarks.leans, radius_alone);
            EXPECT_EQ(views.leans, course_alone);
            EXPECT_NE(radius_alone, course_alone);
        }
    }
}

}  // namespace
