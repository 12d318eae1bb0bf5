/*
 * Drives conversions in a scratch folder and checks what they leave behind: output names, log
 * text, questions, documents and archives. The run tests write logs, many of them made by ride(),
 * hand their paths to KML_Erstellen, mostly through run(), and then read what a recording host
 * collected in place of a user. That host gathers text, errors and questions, so a test with
 * several runs assigns a fresh one before each further run. The file list is shared state as well,
 * since a run takes deleted logs out of it. Other tests call the naming, fix test, size and
 * listing functions directly.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "app/core/files.h"
#include "app/core/fix_test.h"
#include "app/core/output_name.h"
#include "app/core/run.h"
#include "app/core/size_rule.h"
#include "common/failure.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::read_document;
using plenvix::test::read_file;
using plenvix::test::write_file;

namespace {

// A log of `fixes` GGA+RMC pairs of quality `quality`, moving north-east.
std::string ride(int fixes, int quality = 1, const std::string& talker = "GP") {
    // The TXT lines at both ends are neither GGA nor RMC, so ride(0) is a log without a single fix
    // sentence. Seconds count modulo 60 within 10:00, so times would repeat from the 61st pair on;
    // the rides made here have at most 30.
    std::string log = "$GPTXT,01,01,02,start*00\n";
    for (int k = 0; k < fixes; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.000", k % 60);
        std::string g = test::gga(t, 48.2 + k * 0.0001, 16.3 + k * 0.0001, quality, 170.0 + k);
        // Overwrites the two letters after '$', turning "$GPGGA" into "$GNGGA". The checksum is
        // not worked out again and so no longer matches, and the RMC of the same pair keeps GP.
        if (talker != "GP") g.replace(1, 2, talker);
        log += g + "\n" + test::rmc(t, "140626", 48.2 + k * 0.0001, 16.3 + k * 0.0001, 20.0) + "\n";
    }
    return log + "$GPTXT,01,01,02,end*00\n";
}

class RunTest : public test::ScratchDir {
protected:
    // Turns bare names into scratch paths and refills files on each call, so a second run starts
    // from the full list even when the first one deleted logs. With keep_going left null, the
    // first failing file ends the run.
    bool run(const std::string& choice, std::vector<std::string> names, KeepGoing* keep_going = nullptr) {
        for (auto& n : names) n = path(n).string();
        files = names;
        return KML_Erstellen(choice, files, log, {}, {}, keep_going);
    }
    // Declared before log, which is built from it, because members are constructed in this order.
    // Assigning a new RecordingHost replaces the contents but not the object, so log goes on
    // writing to the host the tests read.
    test::RecordingHost host;
    Log log{host};
    FileList files;
};

}  // namespace

// The order of the parts does not decide alone: a Details part wins over height and speed views
// named before it, while Hoehe_absolut:Speed_relativ is named after the height. An empty first
// part is passed over, and Hoehe_Boden on its own gives _2D.
TEST(OutputName, FollowsTheCalculations) {
    struct Case {
        const char* base;
        const char* choice;
        const char* name;
    } cases[] = {
        {"track.log", "Hoehe_Boden:Speed_relativ:Details_Speed_Speed", "track_Details_Sp_Sp.kml"},
        {"track.log", "Hoehe_relativ", "track_Hoehe.kml"},
        {"track.log", "Hoehe_absolut:Speed_relativ", "track_Hoehe.kml"},
        {"track.log", "Hoehe_Boden", "track_2D.kml"},
        {"track.log", "Beschleunigung", "track_Beschl.kml"},
        {"track.log", ":Speed_relativ", "track_Speed.kml"},
        {"log", "Speed_relativ", "log_Speed.kml"},
        {"a.b.log", "Speed_relativ", "a.b_Speed.kml"},
        {"t.log", "Hoehe_Boden:Details_Hoehe_G-Force", "t_Details_H_G.kml"},
        {"t.log", "Details_Speed_G-Force:Details_Speed_Speed", "t_Details_Sp_Sp.kml"},
        {"t.log", "Details_Hoehe_Speed", "t_Details_H_Sp.kml"},
        {"t.log", "Details_Foo", "t_Details_.kml"},
        // Typed names that no view holds, by their start.
        {"t.log", "Hoehe_Bodenlos", "t_Hoehe.kml"},
        {"t.log", "Beschleunigung2", "t_Beschl.kml"},  // drawn as a line all the same
        {"t.log", "SpeedX:Hoehe_Boden", "t_Speed.kml"},
        {"t.log", "Statistik2:Speed_relativ", "t.kml"},
        {"t.log", "gpx", "t.kml"},
    };
    // Just the last extension is dropped, so a.b.log keeps a.b, and a base without a dot, such as
    // log, is used whole.
    for (const auto& c : cases) EXPECT_EQ(output_name(c.base, parse_choice(c.choice)), c.name) << c.choice;
    EXPECT_EQ(report_name("a.b.log"), "a.b_Bericht.html");
}

// Holds the threshold from both sides: 20 counted sentences fail and 21 pass.
TEST_F(RunTest, FixTestNeedsTwentyOneGoodGgaSentences) {
    write_file(path("20.log"), ride(20));
    write_file(path("21.log"), ride(21));
    EXPECT_FALSE(Test_nmea_File(path("20.log")).ok);
    EXPECT_TRUE(Test_nmea_File(path("21.log")).ok);
    // The last 21 lines of the file count too (no line window here).
    std::string tail;
    for (int k = 0; k < 21; ++k) tail += "\n" + test::gga("100000.000", 48.2, 16.3, 1, 170.0);
    // ride(0) already ends in a newline, so the leading one of tail is cut off to avoid an empty
    // line. The file then ends without a newline, and with exactly 21 sentences that last
    // unterminated line has to count too: 20 would fail.
    write_file(path("tail.log"), ride(0) + tail.substr(1));
    EXPECT_TRUE(Test_nmea_File(path("tail.log")).ok);
    // Differential fixes and other talkers are not counted, but noticed.
    write_file(path("dgps.log"), ride(30, 2));
    write_file(path("gn.log"), ride(30, 1, "GN"));
    EXPECT_EQ(Test_nmea_File(path("dgps.log")).ok, false);
    // One per pair: the RMC lines add nothing to the number, neither here nor in gn.log, where
    // they still carry the GP talker.
    EXPECT_EQ(Test_nmea_File(path("dgps.log")).uncounted, 30);
    EXPECT_EQ(Test_nmea_File(path("gn.log")).uncounted, 30);
}

TEST_F(RunTest, LogTextOfAGoodFile) {
    write_file(path("track.log"), ride(25));
    ASSERT_TRUE(run("Hoehe_Boden:Speed_relativ:Details_Speed_Speed", {"track.log"}));
    EXPECT_EQ(host.text,
              "\n     File: track.log \n  working:  ... please wait ...  - beendet\n"
              "   Output: track_Details_Sp_Sp.kml\n"
              "\n\n  ---  All Files are processed ---\n\n");
    EXPECT_TRUE(host.questions.empty());
    // 700 in all for 25 fixes, while a run whose logs are all deleted records 0.
    EXPECT_EQ(host.slept_ms, 200 + 25 * 20);
    EXPECT_EQ(fs::current_path(), dir_);

    const std::string kml = read_document(path("track_Details_Sp_Sp.kml"));
    size_t a = kml.find("<name>Hoehe_Boden</name>");
    size_t b = kml.find("<name>Speed_relativ</name>");
    size_t c = kml.find("<name>Details_Speed_Speed</name>");
    // npos is the largest size_t, so a name that was not found could not come before another one.
    // With c known to be found, a < b < c proves that all three folders exist and stand in the
    // order of the choice.
    EXPECT_TRUE(a < b && b < c && c != std::string::npos);
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://earth.google.com/kml/2.2\">\n"
        "<Document>\n\t<name>track_Details_Sp_Sp.kml</name>\n\t<open>0</open>\n\t<Folder>\n";
    EXPECT_EQ(kml.substr(0, head.size()), head);
    // The three closing lines are 11, 12 and 6 characters long, 29 together, so the document must
    // end right after </kml> with no newline.
    EXPECT_EQ(kml.substr(kml.size() - 29), "\t</Folder>\n</Document>\n</kml>");
}

TEST_F(RunTest, LogWithoutFixKeptOrDeleted) {
    write_file(path("keep.log"), ride(20));
    write_file(path("gone.log"), ride(3));
    host.answer = false;
    // Answering no keeps the log and still converts it: the text goes on to an Output line, and
    // the KML exists although the fix test failed with 20 sentences.
    ASSERT_TRUE(run("Speed_relativ", {"keep.log"}));
    EXPECT_EQ(host.text,
              "\n     File: keep.log \n  working:  ... please wait ... ----- ERROR - no GPS fix found  - not deleted\n"
              " - beendet\n"
              "   Output: keep_Speed.kml\n"
              "\n\n  ---  All Files are processed ---\n\n");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nkeep.log");
    EXPECT_TRUE(fs::exists(path("keep_Speed.kml")));

    host = test::RecordingHost{};
    host.answer = true;
    // Answering yes removes both logs from the disk and from the list, and the run still counts as
    // a success. Here the log text names the deleted file after "found", which the text for a kept
    // one does not.
    ASSERT_TRUE(run("Speed_relativ", {"gone.log", "keep.log"}));
    // 105 is the length of the expected text, the whole entry for gone.log. The entry for keep.log
    // follows it and is not compared.
    EXPECT_EQ(host.text.substr(0, 105),
              "\n     File: gone.log \n  working:  ... please wait ... ----- ERROR - no GPS fix found gone.log  - deleted\n");
    EXPECT_EQ(host.text.find("gone_Speed"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("gone.log")));
    EXPECT_FALSE(fs::exists(path("keep.log")));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(host.slept_ms, 0);  // deleted files get no pause, and neither got a document
}

TEST_F(RunTest, ADeletedLogGoesToTheHostsTrashWhereItHasOne) {
    write_file(path("gone.log"), ride(3));
    fs::create_directory(path("trash"));
    host.trash = path("trash");
    host.answer = true;
    // With a trash folder set, a yes moves the log there under its own name with its contents
    // unchanged, and the closing words differ from those of a plain deletion. The name leaves the
    // list just the same.
    ASSERT_TRUE(run("Speed_relativ", {"gone.log"}));
    EXPECT_EQ(host.text,
              "\n     File: gone.log \n  working:  ... please wait ... ----- ERROR - no GPS fix found gone.log"
              "  - moved to the trash\n"
              "\n\n  ---  All Files are processed ---\n\n");
    EXPECT_FALSE(fs::exists(path("gone.log")));
    EXPECT_EQ(read_file(path("trash/gone.log")), ride(3));
    EXPECT_TRUE(files.empty());
}

TEST_F(RunTest, QuestionWarnsAboutFixesTheTestDoesNotCount) {
    struct Case {
        const char* name;
        std::string log;
        const char* question;  // how it begins
        // The preset is no as soon as the log holds fixes that the test passed over, so that a
        // bare Return cannot delete a usable ride. It is yes for quality 0 alone.
        Answer preset;         // what Return answers
    } cases[] = {
        {"dgps.log", ride(30, 2),
         "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\ndgps.log\nNote: the log holds 30 GGA sentences"
         " with a fix (quality 1 or 2) that this test does not count",
         Answer::no},
        // Renamed without a new checksum: every GGA's is wrong, so none is
        // checked, and the reading of every talker would read them.
        {"gn.log", ride(30, 1, "GN"),
         "No GPS-Fix in NMEA-Log found.\nThe log holds 30 GGA sentences with a fix of other talkers", Answer::no},
        // Nothing worth keeping: Return deletes, as it always did.
        {"nofix.log", ride(30, 0), "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nnofix.log", Answer::yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions and presets pile up in the host, so each row needs a new one for the count of
        // exactly one question to hold.
        host = test::RecordingHost{};
        write_file(path(c.name), c.log);
        ASSERT_TRUE(run("Speed_relativ", {c.name}));
        ASSERT_EQ(host.questions.size(), 1u);
        // Compares the beginning alone, because the question may go on after the part given in the
        // row.
        EXPECT_EQ(host.questions[0].substr(0, std::string(c.question).size()), c.question);
        EXPECT_EQ(host.presets, std::vector<Answer>{c.preset});
    }
}

TEST_F(RunTest, EmptyFileListWritesOnlyTheClosingLine) {
    // An empty list is a success, not an error, and asks nothing of the user.
    ASSERT_TRUE(run("Hoehe_Boden", {}));
    EXPECT_EQ(host.text, "\n\n  ---  All Files are processed ---\n\n");
}

TEST_F(RunTest, FailuresEndTheRunAndKeepWhatWasWritten) {
    write_file(path("a.log"), ride(25));
    write_file(path("c.log"), ride(25));
    fs::create_directory(path("d.log"));
    // b.log is never created and d.log is a folder, so each row fails at its second name, with a
    // good log on either side: a.log must be converted and c.log must not be reached.
    struct Case {
        std::vector<std::string> names;
        const char* report;
    } cases[] = {
        {{"a.log", "b.log", "c.log"}, "Error: cannot read 'b.log': No such file or directory\n"},
        {{"a.log", "d.log", "c.log"}, "Error: cannot read 'd.log': it is a directory\n"},
    };
    for (const auto& c : cases) {
        host = test::RecordingHost{};
        fs::remove(path("c_2D.kml"));
        EXPECT_FALSE(run("Hoehe_Boden", c.names));
        EXPECT_EQ(host.errors, c.report);
        // The report goes to two places, the error output and the running text, where it starts on
        // a new line after the waiting message.
        EXPECT_NE(host.text.find("please wait ...\n" + std::string(c.report)), std::string::npos) << host.text;
        EXPECT_EQ(host.text.find("All Files are processed"), std::string::npos);
        EXPECT_NE(read_document(path("a_2D.kml")).find("</kml>"), std::string::npos);
        EXPECT_FALSE(fs::exists(path("c_2D.kml")));
    }
    // An output that cannot be created: the name is taken by a directory.
    host = test::RecordingHost{};
    // The loop has left no c_2D.kml behind, so the folder can take that name. The log itself is
    // readable, which puts the failure on the writing side.
    fs::create_directory(path("c_2D.kml"));
    EXPECT_FALSE(run("Hoehe_Boden", {"c.log"}));
    EXPECT_NE(host.errors.find("cannot write"), std::string::npos);
}

// Going on past failing files: each failure reported as a run without
// going on reports it, every other file converted (each in its folder, after
// a failure in another), and the failed files counted after the closing line.
TEST_F(RunTest, KeepGoingConvertsTheRestAndCountsTheFailures) {
    write_file(path("a.log"), ride(25));
    fs::create_directory(path("sub"));
    write_file(path("sub/c.log"), ride(25));
    fs::create_directory(path("d.log"));
    struct Case {
        std::vector<std::string> names;
        // The number of names that cannot be converted. The closing count sets it against all
        // names given, so d.log and b.log among four give "2 of 4", and a list of one name uses
        // the singular "file".
        std::size_t failed;
        const char* count;  // the line after the closing line
        std::vector<const char*> converted;
    } cases[] = {
        {{"a.log", "b.log", "sub/c.log"}, 1, "  1 of 3 files failed\n", {"a_2D.kml", "sub/c_2D.kml"}},
        {{"a.log", "gone/b.log", "sub/c.log"}, 1, "  1 of 3 files failed\n", {"a_2D.kml", "sub/c_2D.kml"}},
        {{"d.log", "a.log", "b.log", "sub/c.log"}, 2, "  2 of 4 files failed\n", {"a_2D.kml", "sub/c_2D.kml"}},
        {{"b.log"}, 1, "  1 of 1 file failed\n", {}},
        {{"a.log", "sub/c.log"}, 0, "", {"a_2D.kml", "sub/c_2D.kml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.names));
        fs::remove(path("a_2D.kml"));
        fs::remove(path("sub/c_2D.kml"));
        host = test::RecordingHost{};
        // Each row runs twice, first stopping at a failure and then going on. The first run's text
        // and errors serve as the pattern that the second must begin with.
        const bool stopped_ok = run("Hoehe_Boden", c.names);
        const std::string stopped_text = host.text, stopped_errors = host.errors;

        host = test::RecordingHost{};
        KeepGoing keep_going;
        // Going on does not turn a failure into a success: the result is true only when no file
        // failed, the same as for the run that stops.
        EXPECT_EQ(run("Hoehe_Boden", c.names, &keep_going), c.failed == 0);
        EXPECT_EQ(stopped_ok, c.failed == 0);
        EXPECT_EQ(keep_going.failed, c.failed);
        EXPECT_EQ(host.text.substr(0, stopped_text.size()), stopped_text);  // as far as the run that stopped
        EXPECT_EQ(host.errors.substr(0, stopped_errors.size()), stopped_errors);
        // Each report ends in one newline, so counting newlines counts the reports.
        EXPECT_EQ(std::count(host.errors.begin(), host.errors.end(), '\n'), static_cast<long>(c.failed));
        const std::string end = "\n\n  ---  All Files are processed ---\n\n" + std::string(c.count);
        // Without this check a text shorter than the expected end would make the subtraction below
        // wrap around, and substr would throw instead of giving a readable failure.
        ASSERT_GE(host.text.size(), end.size());
        EXPECT_EQ(host.text.substr(host.text.size() - end.size()), end);
        // In the rows with a failure, sub/c.log comes after the failing name, so its document can
        // only come from the run that went on.
        for (const char* output : c.converted) {
            EXPECT_NE(read_document(path(output)).find("</kml>"), std::string::npos) << output;
        }
    }
}

// A trip summary that can't be taken (a CSV that became unwritable during
// the run) is a failure of its file like any other.
TEST_F(RunTest, AFailingSummarySinkIsAFailureOfItsFile) {
    write_file(path("a.log"), ride(25));
    write_file(path("b.log"), ride(25));
    // Throws for every file, and the run has to turn the exception into an "Error: " line. The
    // base it receives is the file name with its extension, as the expected messages show.
    const SummarySink refusing = [](const std::string& base, const TripSummary&) {
        throw Failure("cannot write 's.csv' for " + base);
    };
    files = {path("a.log").string(), path("b.log").string()};
    EXPECT_FALSE(KML_Erstellen("Statistik", files, log, {}, refusing));
    EXPECT_EQ(host.errors, "Error: cannot write 's.csv' for a.log\n");
    EXPECT_EQ(host.text.find("All Files are processed"), std::string::npos);

    host = test::RecordingHost{};
    KeepGoing keep_going;
    // files is not refilled here: a failure leaves the names in the list, unlike a deletion, which
    // is why both logs are tried and the count reads "2 of 2".
    EXPECT_FALSE(KML_Erstellen("Statistik", files, log, {}, refusing, &keep_going));
    EXPECT_EQ(host.errors, "Error: cannot write 's.csv' for a.log\nError: cannot write 's.csv' for b.log\n");
    EXPECT_NE(host.text.find("All Files are processed ---\n\n  2 of 2 files failed\n"), std::string::npos);
}

TEST_F(RunTest, NamesWithMarkupStillGiveValidXml) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold < and >";
#endif
    write_file(path("A&B<1>.log"), ride(25));
    ASSERT_TRUE(run("Hoehe_Boden:Details_Speed_Speed", {"A&B<1>.log"}));
    // The file on disk keeps the raw characters, while the name element inside it carries them as
    // entities.
    EXPECT_NE(read_document(path("A&B<1>_Details_Sp_Sp.kml")).find("<name>A&amp;B&lt;1&gt;_Details_Sp_Sp.kml</name>"),
              std::string::npos);
    // Needs xmllint on the search path, which exits with 0 only for well-formed XML. The single
    // quotes keep the shell from reading &, < and > in the name as operators.
    EXPECT_EQ(std::system(("xmllint --noout '" + path("A&B<1>_Details_Sp_Sp.kml").string() + "'").c_str()), 0);
}

TEST_F(RunTest, SizeRulePacksFromFiveHundredAndOneKibibytes) {
    write_file(path("small.kml"), std::string(513023, 'x'));
    // 501 * 1024 is 513024, so this is the smallest size that gets packed, and the file above is
    // one byte short of it.
    write_file(path("large.kml"), std::string(513024, 'y'));
    EXPECT_EQ(apply_size_rule("small.kml", path("in.log")), "small.kml");
    EXPECT_TRUE(fs::exists(path("small.kml")));
    // The returned name is the one to report afterwards. Packing replaces the KML: the original is
    // gone and no temporary stays next to the archive.
    EXPECT_EQ(apply_size_rule("large.kml", path("in.log")), "large.kmz");
    EXPECT_FALSE(fs::exists(path("large.kml")));
    EXPECT_FALSE(fs::exists(path("large.kmz.part")));

    int err = 0;
    zip_t* za = zip_open(path("large.kmz").u8string().c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    // The entry carries the bare file name without a folder, and size is the unpacked length.
    // These checks come before zip_close because st.name belongs to the open archive.
    EXPECT_STREQ(st.name, "large.kml");
    EXPECT_EQ(st.size, 513024u);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_close(za);
}

// The packing's temporary is a name of its own: a file of the user's named
// like the archive with ".part" added stays as it was.
TEST_F(RunTest, PackingLeavesAFileNamedLikeItsTemporary) {
    // Long enough for the Details document to pass the size limit, as the .kmz in the Output line
    // confirms.
    write_file(path("ride.nmea"), test::nmea_log(1000));
    write_file(path("ride_Details_Sp_Sp.kmz.part"), "precious");
    ASSERT_TRUE(run("Details_Speed_Speed", {"ride.nmea"}));
    EXPECT_NE(host.text.find("   Output: ride_Details_Sp_Sp.kmz\n"), std::string::npos) << host.text;
    EXPECT_EQ(read_file(path("ride_Details_Sp_Sp.kmz.part")), "precious");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    // The exact listing shows that neither the unpacked KML nor the real temporary is left.
    // Sorting comes first because directory_iterator promises no order.
    EXPECT_EQ(names, (std::vector<std::string>{"ride.nmea", "ride_Details_Sp_Sp.kmz", "ride_Details_Sp_Sp.kmz.part"}));
}

TEST_F(RunTest, ListingIsSortedByCharacterCode) {
    // The paths need not exist, since the files are not opened here. 'B' is 66 and 'a' is 97, so
    // capitals come first; the list keeps full paths while the text shows bare names.
    Files_uebernehmen(files, {"/x/b.log", "/x/a.log", "/x/B.log"}, log);
    EXPECT_EQ(files, (FileList{"/x/B.log", "/x/a.log", "/x/b.log"}));
    EXPECT_EQ(host.text, "choosen Files:\n\n  B.log\n  a.log\n  b.log\n\n\n");
}
