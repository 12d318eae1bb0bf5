// The reading of every talker: which sentences it finds in a line, which
// checksums it accepts, and which sentence of an epoch it uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/all_talkers.h"
#include "support/test_support.h"

using namespace plenvix;

namespace {

constexpr auto GGA = SentenceKind::gga;
constexpr auto RMC = SentenceKind::rmc;

// A sentence of `talker` and `kind` at `time`, with a correct checksum.
std::string sentence(const std::string& talker, SentenceKind kind, const std::string& time) {
    if (kind == GGA) {
        return test::with_checksum(talker + "GGA," + time + ",4812.8221,N,01622.4750,E,1,08,1.0,170.0,M,43.4,M,,");
    }
    return test::with_checksum(talker + "RMC," + time + ",A,4812.8221,N,01622.4750,E,10.0,90.0,140626,,,A");
}

// "GN GGA 100000": what a test expects of a sentence used.
std::string label(const Sentence& s) {
    std::string text(s.text);
    size_t comma = text.find(',', 7);
    return std::string(s.talker()) + (s.kind == GGA ? " GGA " : " RMC ") + text.substr(7, comma - 7);
}

std::vector<std::string> used(const std::vector<std::string>& lines, ReadingReport* report = nullptr) {
    AllTalkers reader;
    std::vector<std::string> out;
    Sentence s;
    for (const auto& line : lines) {
        reader.feed(line);
        while (reader.take(s)) out.push_back(label(s));
    }
    reader.finish();
    while (reader.take(s)) out.push_back(label(s));
    if (report) *report = reader.report();
    return out;
}

}  // namespace

TEST(AllTalkers, FindsGgaAndRmcOfAnyTalkerAnywhereInALine) {
    struct Case {
        std::string line;
        std::vector<std::string> found;  // the sentences' texts, in order
    } cases[] = {
        {"$GNGGA,1,2*00", {"$GNGGA,1,2*00"}},
        {"$GLRMC,1", {"$GLRMC,1"}},
        {"$GAGGA,1", {"$GAGGA,1"}},
        {"$BDRMC,,", {"$BDRMC,,"}},
        {"$Q1GGA,1", {"$Q1GGA,1"}},                         // digits count as talker letters
        {"\x01\xb5\x62,x,$GBGGA,1*00", {"$GBGGA,1*00"}},   // behind binary bytes with commas
        {"$PGRMC,1,2,3", {}},                               // proprietary, no talker
        {"$gnGGA,1", {}},
        {"$GNGGA", {}},                                     // the comma belongs to the tag
        {"$GNGGAX,1", {}},
        {"$GNGSA,1", {}},
        {"GNGGA,1", {}},
        {"$G,GGA,1", {}},
        // A sentence ends at its checksum, at the next "$" or at the line's end.
        {"$GPGGA,030130$GPGLL,4916.45,N", {"$GPGGA,030130"}},
        {"NMEA,$GPGGA,1,2*63,1699400577561", {"$GPGGA,1,2*63"}},
        {"$GPGGA,1*1E$GPRMC,2*3F", {"$GPGGA,1*1E", "$GPRMC,2*3F"}},
        {"$GNGGA,1,2*5", {"$GNGGA,1,2*5"}},  // cut inside its checksum
        {"$GPGGA,1*$GPRMC,2*3F", {"$GPGGA,1*", "$GPRMC,2*3F"}},
        {"$$GNRMC,1", {"$GNRMC,1"}},
        {"$GNRMC,1$", {"$GNRMC,1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        size_t from = 0;
        while (auto s = find_sentence(c.line, from)) {
            found.emplace_back(s->text);
            from = static_cast<size_t>(s->text.data() - c.line.data()) + s->text.size();
        }
        EXPECT_EQ(found, c.found) << c.line;
    }
    EXPECT_EQ(find_sentence("x$GNRMC,1")->kind, RMC);
    EXPECT_EQ(find_sentence("x$GNGGA,1")->talker(), "GN");
}

TEST(AllTalkers, ChecksumCoversTheBytesBetweenDollarAndStar) {
    const std::string good = sentence("GN", GGA, "100000.00");
    std::string lower = good;
    for (size_t k = lower.size() - 2; k < lower.size(); ++k) lower[k] = static_cast<char>(std::tolower(lower[k]));
    std::string changed = good;
    changed[10] = changed[10] == '1' ? '2' : '1';
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {good, true},
        {lower, true},
        {changed, false},
        {good.substr(0, good.size() - 1), false},  // one checksum digit missing
        {good.substr(0, good.size() - 2) + "G0", false},
        {good.substr(0, good.rfind('*')), true},   // no checksum at all
        {"$GNGGA,*", false},
    };
    for (const auto& c : cases) EXPECT_EQ(checksum_matches(c.text), c.ok) << c.text;
}

TEST(AllTalkers, OneGgaAndOneRmcPerUtcTime) {
    const std::string t0 = "100000.00", t1 = "100001.00";
    auto s = [](const std::string& talker, SentenceKind kind, const std::string& time) {
        return sentence(talker, kind, time);
    };
    std::string bad = s("GN", GGA, t0);
    bad[bad.size() - 1] = bad.back() == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> used;
        long long bad_checksum, duplicates;
    } cases[] = {
        {"GP and GN for the same epochs: GN wins wherever it stands",
         {s("GP", GGA, t0), s("GN", GGA, t0), s("GP", RMC, t0), s("GN", RMC, t0), s("GN", GGA, t1),
          s("GP", GGA, t1), s("GN", RMC, t1), s("GP", RMC, t1)},
         {"GN GGA 100000.00", "GN RMC 100000.00", "GN GGA 100001.00", "GN RMC 100001.00"},
         0, 4},
        {"without GN the first read wins",
         {s("GP", GGA, t0), s("GL", GGA, t0), s("GL", RMC, t0), s("GA", RMC, t0)},
         {"GP GGA 100000.00", "GL RMC 100000.00"},
         0, 2},
        {"the order of the log stays: RMC before the GN GGA that came after it",
         {s("GP", GGA, t0), s("GP", RMC, t0), s("GN", GGA, t0)},
         {"GP RMC 100000.00", "GN GGA 100000.00"},
         0, 1},
        {"a bad checksum is dropped and counted; the GP sentence of that time stands in",
         {bad, s("GP", GGA, t0), s("GP", RMC, t0)},
         {"GP GGA 100000.00", "GP RMC 100000.00"},
         1, 0},
        {"a sentence without a checksum is taken",
         {"$GNGGA,100000.00,4812.8221,N,01622.4750,E,1,08,1.0,170.0,M,43.4,M,,"},
         {"GN GGA 100000.00"},
         0, 0},
        {"sentences without a time are not grouped",
         {test::with_checksum("GPGGA,,,,,,0,00,99.99,,,,,,"), test::with_checksum("GNGGA,,,,,,0,00,99.99,,,,,,"),
          test::with_checksum("GNRMC,,V,,,,,,,,,,N")},
         {"GP GGA ", "GN GGA ", "GN RMC "},
         0, 0},
        {"mixed talkers across a log",
         {s("GP", GGA, t0), s("GP", RMC, t0), s("GN", GGA, t1), s("GN", RMC, t1)},
         {"GP GGA 100000.00", "GP RMC 100000.00", "GN GGA 100001.00", "GN RMC 100001.00"},
         0, 0},
        {"sentences in the middle of a line, two in one",
         {"\x01\x02,junk" + s("GN", GGA, t0) + s("GN", RMC, t0) + "\xff"},
         {"GN GGA 100000.00", "GN RMC 100000.00"},
         0, 0},
        {"a time that comes back later (an appended log) is a new epoch",
         {s("GP", GGA, t0), s("GP", GGA, t1), s("GP", GGA, t0)},
         {"GP GGA 100000.00", "GP GGA 100001.00", "GP GGA 100000.00"},
         0, 0},
    };
    for (const auto& c : cases) {
        ReadingReport report;
        EXPECT_EQ(used(c.lines, &report), c.used) << c.what;
        EXPECT_EQ(report.lines, static_cast<long long>(c.lines.size())) << c.what;
        EXPECT_EQ(report.bad_checksum, c.bad_checksum) << c.what;
        EXPECT_EQ(report.duplicates, c.duplicates) << c.what;
    }
}

TEST(AllTalkers, ReportCountsUsedSentencesByTalkerAndTheirTimes) {
    ReadingReport r;
    used({"$GPTXT,start", sentence("GP", GGA, "235959.00"), sentence("GP", RMC, "235959.00"), "$GNGSA,A,3*00",
          sentence("GN", GGA, "000000.00"), sentence("GP", GGA, "000000.00"), sentence("GN", RMC, "000000.00"),
          test::with_checksum("GNGGA,,,,,,0,00,99.99,,,,,,")},
         &r);
    EXPECT_EQ(r.lines, 8);
    ASSERT_EQ(r.talkers.size(), 2u);  // in the order of first use
    EXPECT_EQ(std::string(r.talkers[0].name.data(), 2), "GP");
    EXPECT_EQ(r.talkers[0].gga, 1);
    EXPECT_EQ(r.talkers[0].rmc, 1);
    EXPECT_EQ(std::string(r.talkers[1].name.data(), 2), "GN");
    EXPECT_EQ(r.talkers[1].gga, 2);  // the one without a time is used too
    EXPECT_EQ(r.talkers[1].rmc, 1);
    EXPECT_EQ(r.duplicates, 1);
    EXPECT_EQ(r.first_time, "235959.00");
    EXPECT_EQ(r.last_time, "000000.00");  // a sentence without a time moves neither
}

TEST(AllTalkers, TextsStayValidUntilTheNextLineAndLongLogsReuseThem) {
    // Sentences are held past their line: the reader must own their bytes.
    AllTalkers reader;
    std::vector<std::string> got;
    Sentence s;
    for (int k = 0; k < 2000; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "10%02d%02d.00", k / 60 % 60, k % 60);
        std::string line = sentence(k % 2 ? "GN" : "GP", GGA, t);
        reader.feed(line);
        while (reader.take(s)) got.push_back(label(s));
        line.assign(line.size(), 'x');  // the line's bytes are gone; what is held stays
    }
    reader.finish();
    while (reader.take(s)) got.push_back(label(s));
    ASSERT_EQ(got.size(), 2000u);
    EXPECT_EQ(got[0], "GP GGA 100000.00");
    EXPECT_EQ(got[1999], "GN GGA 103319.00");
}

TEST(AllTalkers, ALongLinePackedWithSentencesGivesThemAllInOrder) {
    // A binary log can hold one line of megabytes: its sentences come out as
    // any others do, each epoch's GGA and RMC, with a bad checksum and a
    // duplicate among them counted.
    std::string line;
    const int epochs = 30000;
    for (int k = 0; k < epochs; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d%02d%02d.00", k / 3600 % 24, k / 60 % 60, k % 60);
        line += sentence("GN", GGA, t) + sentence("GN", RMC, t);
        if (k == 100) line += sentence("GP", GGA, t);  // the GN one is used
        if (k == 200) line += "$GNGGA,bad*00";
    }
    ReadingReport report;
    const std::vector<std::string> got = used({line}, &report);
    ASSERT_EQ(got.size(), 2u * epochs);
    EXPECT_EQ(got[0], "GN GGA 000000.00");
    EXPECT_EQ(got[1], "GN RMC 000000.00");
    EXPECT_EQ(got[201], "GN RMC 000140.00");
    EXPECT_EQ(got.back(), "GN RMC 081959.00");
    EXPECT_EQ(report.duplicates, 1);
    EXPECT_EQ(report.bad_checksum, 1);
    EXPECT_EQ(report.lines, 1);
}

namespace {
class ChecksumSurvey : public test::ScratchDir {};
}  // namespace

// A kind is read unchecked only where every one of its sentences in the log
// fails its checksum; the log is looked through in blocks, so sentences past
// the first megabyte and across a block's end count too.
TEST_F(ChecksumSurvey, AKindIsUncheckedOnlyWhereEverySentenceFails) {
    auto broken = [](std::string s) {
        s.back() = s.back() == '0' ? '1' : '0';
        return s;
    };
    const std::string gga = sentence("GP", GGA, "100000.00"), rmc = sentence("GP", RMC, "100000.00");
    // Lines of bad RMC sentences, more than a block's megabyte of them.
    std::string many_bad;
    while (many_bad.size() < (3u << 19)) many_bad += gga + "\r\n" + broken(rmc) + "\r\n";
    struct Case {
        const char* what;
        std::string log;
        bool gga_checked, rmc_checked;
    } cases[] = {
        {"every checksum right", gga + "\n" + rmc + "\n", true, true},
        {"every RMC's wrong", gga + "\n" + broken(rmc) + "\n" + gga + "\n" + broken(rmc), true, false},
        {"every checksum wrong, mid-line", "x," + broken(gga) + "\n$PGRMC,1*00 " + broken(rmc) + "\n", false, false},
        {"one RMC right among wrong ones", broken(rmc) + "\n" + rmc + "\n" + broken(rmc) + "\n", true, true},
        {"no RMC at all", gga + "\n" + gga + "\n", true, true},
        {"no checksum is no wrong one", gga + "\n" + rmc.substr(0, rmc.rfind('*')) + "\n" + broken(rmc), true, true},
        {"the right RMC past the first megabyte", many_bad + rmc + "\n", true, true},
        {"wrong ones past the first megabyte", many_bad + "x" + broken(rmc), true, false},
    };
    for (const auto& c : cases) {
        test::write_file(path("t.log"), c.log);
        int blocks = 0;
        const ChecksumChecks checks = survey_checksums(path("t.log"), [&] { ++blocks; });
        EXPECT_EQ(checks.checked[0], c.gga_checked) << c.what;
        EXPECT_EQ(checks.checked[1], c.rmc_checked) << c.what;
        EXPECT_GE(blocks, 1) << c.what;
    }
    // A log whose checksums are right is settled in its first block.
    test::write_file(path("t.log"), gga + "\n" + rmc + "\n" + many_bad);
    int blocks = 0;
    survey_checksums(path("t.log"), [&] { ++blocks; });
    EXPECT_EQ(blocks, 1);
}
