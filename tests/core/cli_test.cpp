/*
 * Runs the command-line converter in a scratch folder through run_cli and compares the exit
 * status, both output streams and the files left behind with what is expected. The second argument
 * of run_cli is the folder the program runs in, so relative names in the arguments and the
 * fixture's path() lead to the same files. good_log supplies a log with fixes, speed_run_log
 * spells out the full text of a --speed run, and tree records a folder's bytes so that a refused
 * run can be shown to have changed nothing. The expected statuses are 0 for a run that went
 * through, 1 when a file could not be converted and 2 when the arguments are refused. Where cases
 * of one test share a scratch folder, outputs are often removed between them so that a leftover
 * cannot satisfy a later check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/calculation.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::read_file;
using plenvix::test::run_cli;
using plenvix::test::write_file;

namespace {

// Thirty fixes one second apart, each 0.0001 degrees further north at the same longitude, with a
// GGA and an RMC sentence for the same instant. The track moves and has a height, so the altitude,
// speed, acceleration and detail calculations have something to draw.
std::string good_log() {
    std::string log = "$GPTXT,start\n";
    for (int k = 0; k < 30; ++k) {
        char t[16];
        // The two-digit padding keeps the time at six digits before the point: k = 7 gives
        // "100007.000". With more than 60 rounds the seconds would leave their range, and the
        // minutes would have to be counted too.
        std::snprintf(t, sizeof t, "1000%02d.000", k);
        log += test::gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0) + "\n" + test::rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0) + "\n";
    }
    return log + "$GPTXT,end\n";
}

class CliTest : public test::ScratchDir {};

// Every file below `dir` with its bytes.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Keys are relative and use forward slashes, so two snapshots compare alike on any system.
        // Folders are left out, so a new empty folder would not show up. A link to a file counts
        // as a file here and is recorded with the bytes of its target.
        if (e.is_regular_file()) t[fs::relative(e.path(), dir).generic_u8string()] = read_file(e.path());
    }
    return t;
}

// The log of a --speed run over logs listed as `listed`, converted as `converted`.
std::string speed_run_log(const std::vector<std::string>& listed, const std::vector<std::string>& converted) {
    // The whole log is built rather than searched for pieces, so a stray or missing line fails the
    // comparison. The two lists differ because the listing may carry a note about repeated names
    // which the per-file lines do not have.
    std::string out = "choosen Files:\n\n";
    for (const std::string& l : listed) out += "  " + l + "\n";
    out += "\n\n";
    for (const std::string& c : converted) {
        // The output is reported by its bare name even where the log is shown with folders:
        // "x/day/ride.nmea" leads to "ride_Speed.kml".
        out += "\n     File: " + c + " \n  working:  ... please wait ...  - beendet\n   Output: " +
               fs::u8path(c).stem().u8string() + "_Speed.kml\n";
    }
    return out + "\n\n  ---  All Files are processed ---\n\n";
}

// A path as the system spells it, its separators its own.
std::string native(const std::string& generic) { return fs::u8path(generic).make_preferred().u8string(); }

}  // namespace

// The first three cases are one choice in three spellings: the choice string, the friendly flags,
// and no flag at all, which stands for the default. The others show which calculation names the
// output when it is the only one. Where several are chosen, as in the first two cases, the details
// give the name.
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
        // Compared as a whole, so this fixes the blank lines and the blank after the file name as
        // well as the words.
        EXPECT_EQ(r.out, std::string("choosen Files:\n\n  track.log\n\n\n"
                                     "\n     File: track.log \n  working:  ... please wait ...  - beendet\n"
                                     "   Output: ") +
                             c.output + "\n\n\n  ---  All Files are processed ---\n\n");
        EXPECT_TRUE(fs::exists(path(c.output)));
    }
    // Several files: sorted, outputs beside each, whatever the cwd.
    fs::create_directory(path("sub"));
    // The program runs in sub and the logs lie one level up, given in reverse order. b_Speed.kml
    // was not written by the cases above, so finding it next to b.log shows that outputs follow
    // the log and not the working folder.
    auto r = run_cli({"--speed", "../track.log", "../b.log"}, path("sub"));
    EXPECT_EQ(r.status, 0);
    const std::string listing = "choosen Files:\n\n  b.log\n  track.log\n\n\n";
    EXPECT_EQ(r.out.substr(0, listing.size()), listing);
    EXPECT_TRUE(fs::exists(path("b_Speed.kml")));
}

// Names beyond ASCII, with blanks, in a folder of the same kind: given on the
// command line, listed in the log as UTF-8, and the outputs named after them.
TEST_F(CliTest, NamesWithBlanksAndUmlautsConvertAndNameTheirOutputs) {
    // Spelled as UTF-8 bytes, so the names do not depend on how the compiler reads the source. A
    // hex escape swallows every hex digit that follows it; these end properly because the next
    // letters are m, u and l. Before a letter from a to f the literal would have to be split.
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
    // The listing and the file line show the log without its folder, since no other log in the run
    // shares its name.
    for (const auto& c : cases) {
        auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "choosen Files:\n\n  " + log + "\n\n\n\n     File: " + log +
                             " \n  working:  ... please wait ...  - beendet\n   Output: " + c.output +
                             "\n\n\n  ---  All Files are processed ---\n\n");
        EXPECT_TRUE(fs::exists(path(folder) / fs::u8path(c.output))) << c.output;
    }
    // Kept after the conversions, which still need the log: the help speaks of deletion once the
    // archive is complete. The archive takes the log's name and lands in the log's folder.
    auto r = run_cli({"--zip", folder + "/" + log}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(path(folder) / fs::u8path("M\xC3\xBCller Tour.zip")));
}

// The progress line is closed with a bare line break instead of " - beendet", so the error on the
// other stream starts on a line of its own in a terminal. The closing "All Files are processed"
// line is absent as well, and the message quotes the path as it was given.
TEST_F(CliTest, FailureEndsTheLineAndGoesToStandardError) {
    auto r = run_cli({"--speed", "missing.log"}, dir_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "choosen Files:\n\n  missing.log\n\n\n\n     File: missing.log \n  working:  ... please wait ...\n");
    EXPECT_EQ(r.err, "Error: cannot read 'missing.log': No such file or directory\n");
}

// The log holds text sentences and no position, which raises the question whether to delete it.
// The order of the two runs matters: the first must leave the log in place for the second, which
// has leave to delete it. A log without a fix is no failure, so both runs end with 0.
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

// x.log is not created, so a status of 2 instead of 1 also shows that the arguments are refused
// ahead of the missing log. The cases with no_file cover a run with no arguments and flags that
// are valid but have no log to work on.
TEST_F(CliTest, UsageErrorsExitTwo) {
    const std::string no_file = "Error: no file given\nUsage: plenvix-cli ";
    const struct Case {
        std::vector<std::string> args;
        // Left empty where the wording does not matter: every string begins with the empty one, so
        // for those cases only the check that some error was printed has an effect.
        std::string err_begins = "";
    } bad[] = {
        {{"--altitude", "hoch", "x.log"}},
        {{"--choice", "GPX", "--speed", "x.log"}},
        {{"--zip", "--speed", "x.log"}},
        {{"--no-such-flag"}},
        {{}, no_file},
        {{"--speed"}, no_file},
        {{"--zip"}, no_file},
        {{"--summary-csv", "s.csv"}, no_file},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err, "");
        // rfind with position 0 can match only at the very start, so the result is 0 when the text
        // begins with err_begins and npos otherwise. The same idiom tests for prefixes further
        // down.
        EXPECT_EQ(r.err.rfind(c.err_begins, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Counted after the loop, so one check covers the refused runs together: none of them may
    // leave a file, and s.csv must not have been created before the missing log was noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);  // not even the CSV
    auto help = run_cli({"--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("plenvix-cli --choice \"Hoehe_Boden:Speed_relativ:Details_Speed_Speed\" track.log"),
              std::string::npos);
}

// The version that the packages carry: the project's, which the package
// scripts read from the same line.
TEST_F(CliTest, VersionIsTheProjectsVersion) {
    const std::string cmake = read_file(fs::path(PLENVIX_SOURCE_DIR) / "CMakeLists.txt");
    // The leading line break ties the match to the start of a line, so a mention of the same words
    // inside a line, for instance in a comment, is passed over.
    const std::string line = "\nproject(plenvix_converter VERSION ";
    const size_t at = cmake.find(line);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + line.size();
    // Takes the run of digits and dots after VERSION and stops at the first other character.
    // Should nothing follow it, npos minus from is still longer than the rest and substr stops at
    // the end of the text.
    const std::string version = cmake.substr(from, cmake.find_first_not_of("0123456789.", from) - from);
    ASSERT_FALSE(version.empty());
    auto r = run_cli({"--version"}, dir_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "plenvix-cli " + version + "\n");
    EXPECT_EQ(r.err, "");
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
        // Starts each case from nothing, since the one before left outputs that would upset the
        // checks on 3/c_Speed.kml. Folder 2 is not made again here: whether it exists is the point
        // of the cases and is up to make_middle. Removing a folder that is not there is no error.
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
        // The run without the flag comes first and serves as the yardstick: it converts the first
        // log, fails at the second and does not reach the third.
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
        // Equal and not merely similar: the count of failed files belongs to standard output and
        // must not turn up here.
        EXPECT_EQ(went_on.err, stopped.err);
        EXPECT_EQ(went_on.out.substr(0, stopped.out.size()), stopped.out);  // as far as the run without it went
        EXPECT_NE(went_on.out.find("\n     File: c.log \n  working:  ... please wait ...  - beendet\n"
                                   "   Output: c_Speed.kml\n"),
                  std::string::npos)
            << went_on.out;
        const std::string end = "\n\n  ---  All Files are processed ---\n\n  1 of 3 files failed\n";
        // Stops the test before the subtraction below, which would wrap around to a huge position
        // if the output were shorter than the expected end.
        ASSERT_GE(went_on.out.size(), end.size());
        EXPECT_EQ(went_on.out.substr(went_on.out.size() - end.size()), end);
        EXPECT_NE(test::read_document(path("3/c_Speed.kml")).find("</kml>"), std::string::npos);
    }
    // Nothing failing: the same run, byte for byte, as without the flag.
    const auto plain = run_cli({"--speed", "1/a.log", "3/c.log"}, dir_);
    // The last case of the loop left both logs in place, so these two runs differ in nothing but
    // the flag.
    const auto keeping = run_cli({"--keep-going", "--speed", "1/a.log", "3/c.log"}, dir_);
    EXPECT_EQ(keeping.status, 0);
    EXPECT_EQ(keeping.out, plain.out);
    EXPECT_EQ(keeping.err, "");
}

// Names that no builder knows are converted as the window converts typed
// combo text, with a warning that names the known calculations.
TEST_F(CliTest, UnknownCalculationsAreWarnedAboutAndConverted) {
    // Case counts in the names: "hoehe_boden" is unknown although "Hoehe_Boden" is in the table.
    // An unknown name next to a known one does not change the output's name, which comes from
    // Speed_relativ there. The last case lists many known names at once and must bring no warning.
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
        // Removed so that the check above speaks for this case's run and not for an earlier one.
        fs::remove(path(c.output));
        if (!c.unknown) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.err.rfind(std::string("Warning: no builder knows the calculation \"") + c.unknown + "\"", 0), 0u)
            << r.err;
        // If the list is missing, find returns npos and substr throws, which fails the test as
        // well. The search below starts at the list so that the unknown name quoted earlier in the
        // warning cannot count as a hit.
        const std::string listed = r.err.substr(r.err.find("Known calculations: "));
        for (const View& v : views) {
            // Works in both directions: a calculation must be listed, and a view that is no
            // calculation must not be.
            EXPECT_EQ(listed.find(v.name) != std::string::npos, v.calculation) << v.name;
        }
    }
}

// GPX is a document of its own: with other calculations the run would write
// two documents and report one.
TEST_F(CliTest, GpxWithOtherCalculationsIsRefused) {
    write_file(path("t.log"), good_log());
    // GPX stands first, last and after an empty piece. The third also has an unknown name, and
    // since no warning may appear, the refusal has to come before the check for unknown names.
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

// Only key phrases are looked for, so the help may be reworded around them.
TEST_F(CliTest, HelpStatesWhatZipDeletesAndTheSizeRule) {
    const auto help = run_cli({"--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    for (const char* said : {"501 KiB", "deleted once the archive is complete", "--keep-going"}) {
        EXPECT_NE(help.out.find(said), std::string::npos) << said;
    }
}

// The help lists the views table's calculations, each once, in the table's
// order with those that go alone last, each on a line with what it draws or
// above one; and it gives each opt-in view's flag with its help.
TEST_F(CliTest, HelpListsTheViewsOfTheTable) {
    const auto help = run_cli({"--help"}, dir_);
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> expected, listed;
    // Two passes over the same table: first the views that can be combined, then those that go
    // alone, each group in the table's order.
    for (const bool alone : {false, true}) {
        for (const View& v : views) {
            if (v.calculation && v.alone == alone) expected.emplace_back(v.name);
        }
    }
    std::vector<std::string> pending;  // the names above their text
    std::size_t at = help.out.find("\nCalculations (");
    ASSERT_NE(at, std::string::npos);
    // Steps over the heading. The search starts one past at, because at itself is the line break
    // in front of the heading and would be found again.
    at = help.out.find('\n', at + 1) + 1;
    // Reads line by line while lines are indented by two blanks; the first one that is not, such
    // as an empty line, ends the section.
    for (std::size_t end; (end = help.out.find('\n', at)) != std::string::npos && help.out.compare(at, 2, "  ") == 0;
         at = end + 1) {
        const std::string line = help.out.substr(at, end - at);
        // The layout is fixed: two blanks, 44 columns for names, and the text from column 46.
        // Trimming blanks and commas from the end also removes the comma of a list that goes on in
        // the next line.
        std::string names = line.substr(2, 44);
        names.erase(names.find_last_not_of(" ,") + 1);
        // Splits at ", ". With "GPX, Profil" the first comma is at 3, so "GPX" is taken and p
        // becomes 5; no other comma follows, so the size, 11, stands in and "Profil" is taken.
        // Then p is 13 and the loop ends.
        for (std::size_t p = 0; p <= names.size();) {
            const std::size_t comma = std::min(names.find(", ", p), names.size());
            pending.push_back(names.substr(p, comma - p));
            p = comma + 2;
        }
        // A line with names alone leaves them in pending, and the next line that has a text
        // describes them together with its own names.
        if (line.size() <= 46) continue;  // the text comes on a later line
        for (const std::string& name : pending) {
            const View* v = calculation_view(name);
            ASSERT_NE(v, nullptr) << name;
            EXPECT_EQ(line.substr(46), v->draws) << name;
            listed.push_back(name);
        }
        pending.clear();
    }
    EXPECT_TRUE(pending.empty());
    // Comparing the whole lists checks the order, a missing name and a name given twice in one go.
    EXPECT_EQ(listed, expected);
    for (const View& v : views) {
        if (!v.opt_in()) continue;
        // The blanks on both sides make it a whole word, so a longer flag that begins alike does
        // not count.
        EXPECT_NE(help.out.find("  " + std::string(v.flag) + " "), std::string::npos) << v.flag;
        EXPECT_NE(help.out.find(v.flag_help), std::string::npos) << v.flag;
    }
}

// Rows go only into a table of their own: a --summary-csv that is one of the
// logs, by whichever path, or a file that holds anything but the summary's
// table is refused before any log is read, and every file stays as it was.
TEST_F(CliTest, ASummaryCsvThatIsNoTableOfItsOwnIsRefused) {
    write_file(path("day1.nmea"), good_log());
    write_file(path("day2.nmea"), good_log());
    fs::create_directory(path("sub"));
    write_file(path("notes.csv"), "Name,Wert\n1,2\n");
    // The program writes the table first, so the damaged copies below derive from its real header
    // and need no change when a column is added.
    ASSERT_EQ(run_cli({"--summary-csv", "own.csv", "day1.nmea"}, dir_).status, 0);
    const std::string own = read_file(path("own.csv"));
    const std::string header = own.substr(0, own.find('\n') + 1);
    // Three near misses: the header without its first three bytes, its first half, and the full
    // header text with another column glued on. The last begins with each character of the header
    // except its line break, so a check that ignored the line end would let it through.
    write_file(path("no-bom.csv"), header.substr(3));
    write_file(path("cut.csv"), header.substr(0, header.size() / 2));
    write_file(path("header-glued.csv"), header.substr(0, header.size() - 1) + ",Extra\n");
    // Takes away the table and what the run that made it wrote, so that these files play no part
    // in the cases.
    fs::remove(path("own.csv"));
    for (const char* output : {"day1_Statistik.kml", "day1_Details_Sp_Sp.kml"}) fs::remove(path(output));
    // Creating a link may be refused by the system. With an error code this does not throw, and
    // the case that needs the link is skipped instead.
    std::error_code ec;
    fs::create_symlink("day2.nmea", path("link.csv"), ec);

    const char* const one_of = "is one of the files to convert";
    const char* const other_table = "is not empty and does not begin with the table's header";
    const char* const an_output = "is one of the run's outputs";
    // new.nmea is not created, so the comparison with the logs has to work for a path without a
    // file. day1.nmea is refused in the fourth case for its content, as it is not among the logs
    // there. The last two cases are refused by name alone: neither output exists yet, and
    // sub/day1.nmea does not either.
    const struct Case {
        std::vector<std::string> args;
        const char* named;  // the path the message names
        const char* why;
    } cases[] = {
        {{"--summary-csv", "day2.nmea", "day1.nmea", "day2.nmea"}, "day2.nmea", one_of},
        {{"--summary-csv", "sub/../day2.nmea", "./day2.nmea"}, "day2.nmea", one_of},
        {{"--summary-csv", "new.nmea", "day1.nmea", "new.nmea"}, "new.nmea", one_of},
        {{"--summary-csv", "day1.nmea", "day2.nmea"}, "day1.nmea", other_table},
        {{"--summary-csv", "notes.csv", "day2.nmea"}, "notes.csv", other_table},
        {{"--summary-csv", "no-bom.csv", "day2.nmea"}, "no-bom.csv", other_table},
        {{"--summary-csv", "cut.csv", "day2.nmea"}, "cut.csv", other_table},
        {{"--summary-csv", "header-glued.csv", "day2.nmea"}, "header-glued.csv", other_table},
        {{"--summary-csv", "link.csv", "day2.nmea"}, "link.csv", one_of},
        {{"--summary-csv", "day2_Statistik.kml", "day2.nmea"}, "day2_Statistik.kml", an_output},
        {{"--summary-csv", "sub/day1_Statistik.kmz", "day2.nmea", "sub/day1.nmea"}, "sub/day1_Statistik.kmz",
         an_output},
    };
    // Taken once, after the preparations. As no case may change anything, the same snapshot holds
    // for all of them.
    const auto before = tree(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        if (std::string(c.named) == "link.csv" && ec) continue;  // no links here
        const auto r = run_cli(c.args, dir_);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Error: --summary-csv: '", 0), 0u) << r.err;
        // Finds the end of the quoted path and the reason after it, so a message that gives a
        // longer path with the same ending passes too.
        EXPECT_NE(r.err.find(native(c.named) + "' " + c.why), std::string::npos) << r.err;
        EXPECT_EQ(tree(dir_), before) << "a file changed or an output was written";
    }
}

// A table of its own takes the next row, whichever line end its lines have.
TEST_F(CliTest, ASummaryCsvOfItsOwnTakesTheNextRow) {
    write_file(path("t.log"), good_log());
    ASSERT_EQ(run_cli({"--summary-csv", "lf.csv", "t.log"}, dir_).status, 0);
    const std::string lf = test::read_document(path("lf.csv"));
    write_file(path("lf.csv"), lf);
    std::string crlf;
    // Builds the twin table with a carriage return before each line break and nothing else
    // changed.
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    write_file(path("crlf.csv"), crlf);
    for (const char* csv : {"lf.csv", "crlf.csv"}) {
        SCOPED_TRACE(csv);
        const std::string was = read_file(path(csv));
        const auto r = run_cli({"--summary-csv", csv, "t.log"}, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string now = read_file(path(csv));
        // The old bytes must still be there in front, so the row is appended and existing line
        // ends are not converted.
        EXPECT_EQ(now.substr(0, was.size()), was);
        // The same log gives the same row, so the addition must equal the first table without its
        // header line. It is compared after lf_text, which leaves the line end of the new row
        // open.
        EXPECT_EQ(test::lf_text(now.substr(was.size())), lf.substr(lf.find('\n') + 1));  // the same row again
    }
}

// A log named twice is converted once, with a note; logs of one name in
// different folders are told apart by as many folders as it takes.
TEST_F(CliTest, ALogNamedTwiceIsConvertedOnceAndNamesThatRepeatShowTheirFolders) {
    for (const char* folder : {"a", "b", "x/day", "y/day", "sub"}) fs::create_directories(path(folder));
    for (const char* log : {"ride.nmea", "a/ride.nmea", "b/ride.nmea", "x/day/ride.nmea", "y/day/ride.nmea"}) {
        write_file(path(log), good_log());
    }
    // The note on repeats appears in the listing but not in the per-file lines, hence two columns.
    // In the last case t.log is unique and stays bare, a/ride.nmea needs one folder, and the logs
    // in x/day and y/day need two, because "day/ride.nmea" would fit both.
    const struct Case {
        std::vector<std::string> args;
        std::vector<std::string> listed, converted;
        std::vector<const char*> outputs;
    } cases[] = {
        {{"ride.nmea", "./ride.nmea"},
         {"ride.nmea (named 2 times, converted once)"}, {"ride.nmea"}, {"ride_Speed.kml"}},
        {{"ride.nmea", "sub/../ride.nmea", fs::absolute(path("ride.nmea")).u8string()},
         {"ride.nmea (named 3 times, converted once)"}, {"ride.nmea"}, {"ride_Speed.kml"}},
        {{"b/ride.nmea", "a/ride.nmea"}, {native("a/ride.nmea"), native("b/ride.nmea")},
         {native("a/ride.nmea"), native("b/ride.nmea")}, {"a/ride_Speed.kml", "b/ride_Speed.kml"}},
        {{"y/day/ride.nmea", "x/day/ride.nmea", "t.log", "a/ride.nmea", "./a/ride.nmea"},
         {native("a/ride.nmea") + " (named 2 times, converted once)", "t.log", native("x/day/ride.nmea"),
          native("y/day/ride.nmea")},
         {native("a/ride.nmea"), "t.log", native("x/day/ride.nmea"), native("y/day/ride.nmea")},
         {"a/ride_Speed.kml", "t_Speed.kml", "x/day/ride_Speed.kml", "y/day/ride_Speed.kml"}},
    };
    write_file(path("t.log"), good_log());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"--speed"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_cli(args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, speed_run_log(c.listed, c.converted));
        for (const char* output : c.outputs) {
            EXPECT_TRUE(fs::exists(path(output))) << output;
            // Cases share outputs, such as ride_Speed.kml in the first two, so each must write its
            // own again.
            fs::remove(path(output));
        }
    }
}

// cmd.exe leaves wildcards to the program; a Unix shell expands them first.
TEST_F(CliTest, WildcardsInFileArgumentsAreExpandedOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "the shell expands wildcards here";
#else
    // The capital A, the M of the folder and the small b settle the listing: ordered by full path,
    // the log inside the folder comes between the other two although its own name starts with T.
    // notes.txt is there to be passed over by the pattern.
    write_file(path("b.nmea"), good_log());
    write_file(path("A.nmea"), good_log());
    write_file(path("notes.txt"), "not a log\n");
    fs::create_directories(path("M\xC3\xBCller"));
    write_file(path("M\xC3\xBCller") / fs::u8path("Tour 1.nmea"), good_log());
    // The second pattern has a folder in front, which must be kept when the matches are put
    // together, or the log inside it could not be opened.
    auto r = run_cli({"--gpx", "*.nmea", "M\xC3\xBCller\\T*.nmea"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    // Listed as every list is: by full path, each by its name.
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n\n")), "choosen Files:\n\n  A.nmea\n  Tour 1.nmea\n  b.nmea");
    for (const char* gpx : {"A.gpx", "b.gpx", "M\xC3\xBCller/Tour 1.gpx"}) EXPECT_TRUE(fs::exists(path(gpx))) << gpx;
    EXPECT_FALSE(fs::exists(path("notes.gpx")));

    // Matching nothing, the pattern stays and fails as a missing file does.
    auto none = run_cli({"--gpx", "*.nma"}, dir_);
    // Status 1 and not 2: a pattern without a match is a file that cannot be read, not a mistake
    // in the arguments.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("cannot read '*.nma'"), std::string::npos) << none.err;
#endif
}
