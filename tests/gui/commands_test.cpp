// The window's commands: adopting files (command line, dialog, drop), Start,
// Zip and Exit, what a command does to the other buttons, and the gauge.
#include <wx/app.h>
#include <wx/hyperlink.h>
#include <wx/timer.h>

#ifdef __WXGTK__
#include <glib.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/gui/file_drop.h"
#include "build_settings.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

// The three ways of adopting files are held to this one text. The tests hand over b.log before
// a.log, so the order here also proves the sorting, and the names stand without their directories.
const char* const listing_b_a = "choosen Files:\n\n  a.log\n  b.log\n\n\n";
const char* const nmea_title = "Open NMEA-Logs ...";
const char* const nmea_filters =
    "NMEA-Logs (*.bin)|*.bin|NMEA-Logs (*.log)|*.log|NMEA-Logs (*.nma)|*.nma|NMEA-Logs (*.nmea)|*.nmea|"
    "All files (*.*)|*.*";
// Two spaces follow the first dashes here, while the closing line of Zip has one. The two texts
// are not interchangeable in an exact comparison.
const char* const run_closing = "\n\n  ---  All Files are processed ---\n\n";

class Commands : public WindowTest {
protected:
    // Keeps the caller's order. An expectation against panel->files() must therefore be written
    // sorted, while a dialog's choice or a drop may be given unsorted on purpose.
    std::vector<std::string> full(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(path(n).string());
        return out;
    }
    // Calls the drop handler directly, so no real drag is needed, and returns its verdict: true
    // for a drop that was taken, even if every name was left out, and false during a run. The cast
    // is unchecked and relies on the panel's drop target being a FileDrop.
    bool drop(const std::vector<std::string>& paths) {
        wxArrayString names;
        for (const auto& p : paths) names.Add(wxString::FromUTF8(p));
        return static_cast<FileDrop*>(panel->GetDropTarget())->OnDropFiles(10, 10, names);
    }
};

TEST_F(Commands, CommandLineFilesAreMadeFullAndListedSorted) {
    write_file(path("a.log"), "");
    write_file(path("b.log"), "");
    // The first entry stands for the program's own name and must not turn up in the list. The
    // others are relative names, which the panel has to make full.
    start({"/opt/plenvix-converter", "b.log", "a.log"});
    EXPECT_EQ(log_after_banner(), listing_b_a);
    EXPECT_EQ(panel->files(), full({"a.log", "b.log"}));
}

TEST_F(Commands, ChooseFilesAdoptsTheDialogsChoiceAndACancelChangesNothing) {
    write_file(path("a.log"), "");
    write_file(path("b.log"), "");
    start();
    // Each opening of the dialog uses up one queued choice, and an empty queue acts as a cancel.
    // That is why the second press below needs no setup.
    dialogs.choices.push_back(full({"b.log", "a.log"}));
    press(panel->Choose_Button);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, nmea_title);
    EXPECT_EQ(dialogs.opened[0].wildcard, nmea_filters);
    EXPECT_EQ(log_after_banner(), listing_b_a);
    EXPECT_EQ(panel->files(), full({"a.log", "b.log"}));

    press(panel->Choose_Button);  // cancelled
    EXPECT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(log_after_banner(), listing_b_a);
    EXPECT_EQ(panel->files(), full({"a.log", "b.log"}));
}

TEST_F(Commands, DroppedFilesAreAdoptedLikeChosenOnes) {
    write_file(path("a.log"), "");
    write_file(path("b.log"), "");
    start();
    EXPECT_TRUE(drop(full({"b.log", "a.log"})));
    EXPECT_EQ(log_after_banner(), listing_b_a);
    EXPECT_EQ(panel->files(), full({"a.log", "b.log"}));
}

// A folder, a missing file or a pipe among the names stops no run: the list
// holds the files that can be read and the log says what it left out.
TEST_F(Commands, TheListTakesTheFilesThatCanBeReadAndSaysWhatItLeftOut) {
    write_file(path("a.log"), nmea_log());
    write_file(path("b.log"), nmea_log());
    fs::create_directory(path("day1"));
    // An ordinary open of a pipe for reading waits until a writer comes. A window that tried to
    // read this name would hang, so it has to be sorted out by its kind.
    ASSERT_EQ(mkfifo(path("pipe.log").c_str(), 0600), 0);
    start({"/opt/plenvix-converter", "missing.log", "day1/", "b.log", "pipe.log", "a.log"});
    // The files taken come first and the names left out after them, each group sorted: missing.log
    // was given before day1/ but is reported after it. The trailing slash of day1/ is gone in the
    // report.
    EXPECT_EQ(log_after_banner(),
              "choosen Files:\n\n"
              "  a.log\n"
              "  b.log\n"
              "  left out: day1 (a folder)\n"
              "  left out: missing.log (not found)\n"
              "  left out: pipe.log (not a regular file)\n"
              "\n\n");
    EXPECT_EQ(panel->files(), full({"a.log", "b.log"}));

    std::string before = log_text();
    EXPECT_TRUE(drop(full({"day1", "gone.log"})));  // nothing to take
    EXPECT_EQ(log_text().substr(before.size()),
              "choosen Files:\n\n  left out: day1 (a folder)\n  left out: gone.log (not found)\n\n\n");
    // A drop replaces the list and does not add to it. a.log and b.log were in it before, and a
    // drop with nothing readable leaves it empty.
    EXPECT_TRUE(panel->files().empty());

    EXPECT_TRUE(drop(full({"b.log", "day1", "a.log"})));
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find(run_closing), std::string::npos) << log_text();
    EXPECT_TRUE(fs::exists(path("a_Details_Sp_Sp.kml")));
    EXPECT_TRUE(fs::exists(path("b_Details_Sp_Sp.kml")));
}

TEST_F(Commands, StartWithNoFilesOpensTheDialogFirst) {
    start();
    press(panel->Berechnen_Button);  // cancelled: the run has nothing to do
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, nmea_title);
    EXPECT_EQ(log_after_banner(), run_closing);

    write_file(path("track.log"), nmea_log());
    dialogs.choices.push_back(full({"track.log"}));
    press(panel->Berechnen_Button);
    EXPECT_EQ(dialogs.opened.size(), 2u);
    // The listing's closing newlines run straight into the heading of the run, so one press both
    // adopted the choice and started on it.
    EXPECT_NE(log_text().find("choosen Files:\n\n  track.log\n\n\n\n     File: track.log \n"), std::string::npos);
    EXPECT_TRUE(fs::exists(path("track_Details_Sp_Sp.kml")));

    press(panel->Berechnen_Button);  // the list is kept between runs
    EXPECT_EQ(dialogs.opened.size(), 2u);
}

TEST_F(Commands, ZipPacksThePickedFilesInTheDialogsOrder) {
    write_file(path("track.kml"), "<kml/>\n");
    // The names differ only in case, so this test needs a file system that keeps them apart. They
    // show that the ending is matched with regard to case.
    write_file(path("TRACK.KML"), "<KML/>\n");
    write_file(path("log.bin"), "$GPGGA\n");
    write_file(path("a.log"), "keep\n");
    start({"/opt/plenvix-converter", "a.log"});
    std::string before = log_text();

    // Sorting by bytes would give TRACK.KML, log.bin, track.kml. The log below keeps the order
    // given here, unlike the listing of a run's files.
    dialogs.choices.push_back(full({"track.kml", "TRACK.KML", "log.bin"}));
    press(panel->Zip_Button);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, "Which KML-Files should be converted ...");
    EXPECT_EQ(dialogs.opened[0].wildcard, "KML (*.kml)|*.kml|IGO -> zip|*.bin|All files (*.*)|*.*");
    EXPECT_EQ(log_text(), before +
                              "\n\n Komprimiere Files:\n\n"
                              "File:  track.kml  - fertig\n"
                              "File:  TRACK.KML  - fertig\n"
                              "File:  log.bin  - fertig\n"
                              "\n\n  --- All Files are processed ---\n\n");
    // Only the lower-case .kml becomes a .kmz and is removed afterwards. TRACK.KML and log.bin
    // each become a .zip and stay where they are.
    EXPECT_TRUE(fs::exists(path("track.kmz")));
    EXPECT_FALSE(fs::exists(path("track.kml")));
    EXPECT_TRUE(fs::exists(path("TRACK.zip")));
    EXPECT_TRUE(fs::exists(path("TRACK.KML")));
    EXPECT_TRUE(fs::exists(path("log.zip")));
    EXPECT_TRUE(fs::exists(path("log.bin")));
    EXPECT_EQ(panel->files(), full({"a.log"}));  // the picked files are no run's files

    before = log_text();
    press(panel->Zip_Button);  // cancelled
    EXPECT_EQ(log_text(), before);
}

TEST_F(Commands, DuringARunOnlyExitAndTheCloseBoxAct) {
    write_file(path("a.log"), nmea_log());
    // A log without a fix makes the run ask whether to delete it. That question gives the test a
    // place to look around in the middle of a run, after a.log, which sorts first, is done.
    write_file(path("b.log"), "no fix here\n");
    start({"/opt/plenvix-converter", "a.log", "b.log"});

    bool pumped_during_run = false;
    // The queued call runs only when events are dispatched. Finding the flag set inside the
    // question proves that the run pumped events before it asked.
    wxTheApp->CallAfter([&] { pumped_during_run = true; });
    bool asked = false;
    dialogs.answer = [&](const std::string&) {
        asked = true;
        EXPECT_TRUE(pumped_during_run);
        EXPECT_TRUE(panel->busy());
        EXPECT_FALSE(panel->Berechnen_Button->IsEnabled());
        EXPECT_FALSE(panel->Zip_Button->IsEnabled());
        EXPECT_FALSE(panel->Choose_Button->IsEnabled());
        EXPECT_TRUE(panel->Exit_Button->IsEnabled());
        // The gauge: a.log done (fix test and one calculation), b.log tested.
        EXPECT_EQ(panel->gauge->GetRange(), 4);
        EXPECT_EQ(panel->gauge->GetValue(), 3);

        // A command that got through would show as new log text or as an opened dialog, so both
        // are checked after the presses and the refused drop.
        std::string before = log_text();
        press(panel->Berechnen_Button);
        press(panel->Zip_Button);
        press(panel->Choose_Button);
        EXPECT_FALSE(drop({path("x.log").string()}));
        EXPECT_TRUE(dialogs.opened.empty());
        EXPECT_EQ(log_text(), before);

        // Both ways out are used in the same run. Neither may end the window from inside the
        // question, and together they must lead to a single end, which is checked after the run
        // returns.
        frame->Close();  // the close box
        press(panel->Exit_Button);
        EXPECT_TRUE(ended.empty()) << "the run stops first";
        EXPECT_TRUE(frame->IsShown());
        // False answers No, so b.log is kept and the log says "not deleted".
        return false;
    };
    press(panel->Berechnen_Button);
    EXPECT_TRUE(asked);
    // Stopped at its next pump, then the window ended once.
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_FALSE(frame->IsShown());
    EXPECT_FALSE(panel->busy());
    const std::string end = "----- ERROR - no GPS fix found  - not deleted\n----- interrupted: run stopped\n";
    const std::string log = log_text();
    // The min keeps substr within range. If the log is shorter than the expected end, the start
    // becomes 0 and the comparison fails with both texts shown, where a wrapped-around start would
    // throw.
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), end.size())), end);
    EXPECT_TRUE(fs::exists(path("a_Details_Sp_Sp.kml")));
    EXPECT_FALSE(fs::exists(path("b_Details_Sp_Sp.kml")));
}

TEST_F(Commands, ClosingTheWindowDuringARunRemovesTheUnfinishedDocumentFirst) {
    write_file(path("a.log"), nmea_log());
    // b.log has to keep the run busy over several timer ticks. If its document were complete
    // before a tick found it, the close box would never be used and the assertion on `closed`
    // would fail.
    write_file(path("b.log"), nmea_log(200000));
    const std::string b_log = read_file(path("b.log"));
    start({"/opt/plenvix-converter", "a.log", "b.log"});

    // The run yields to the window every few milliseconds: there the close
    // box is clicked once b's document is on its way and not yet ended.
    const fs::path b_doc = path("b_Details_Sp_Sp.kml");
    bool closed = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        std::error_code ec;
        // file_size has to run before `ec` is read, and || keeps that order. A missing document
        // sets `ec` and an empty one gives 0; in both cases the next tick tries again.
        if (closed || fs::file_size(b_doc, ec) == 0 || ec) return;
        const std::string doc = read_file(b_doc);
        // A document that already ends in its closing tag is finished, and closing then would not
        // test the removal.
        if (doc.size() >= 6 && doc.compare(doc.size() - 6, 6, "</kml>") == 0) return;
        // Set before Close(), so that a tick arriving while the window handles the close does not
        // close it again.
        closed = true;
        frame->Close();
    });
    timer.Start(2);
    press(panel->Berechnen_Button);
    timer.Stop();

    ASSERT_TRUE(closed) << "the run never stood in b's document";
    EXPECT_EQ(ended, std::vector<int>{0});
    const std::string end = "\n     File: b.log \n  working:  ... please wait ...\n"
                            "----- interrupted: run stopped, unfinished b_Details_Sp_Sp.kml removed\n";
    const std::string log = log_text();
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), end.size())), end);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The exact list shows that a's finished document stays and that b's leaves neither itself nor
    // a temporary file behind. It is sorted first because directory_iterator promises no order.
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "a_Details_Sp_Sp.kml", "b.log"}));
    EXPECT_EQ(read_file(path("b.log")), b_log);
}

TEST_F(Commands, ExitEndsTheProcessWithStatusZero) {
    start();
    press(panel->Exit_Button);
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(Commands, TheCloseBoxClosesAnIdleWindowTheUsualWay) {
    start();
    // Kept only as an address to look up. Once the idle call has deleted the frame, this pointer
    // must not be dereferenced, and Find only compares it.
    wxWindow* closed = frame;
    frame->Close();
    wxTheApp->ProcessIdle();  // deletes the destroyed frame
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(wxTopLevelWindows.Find(closed), nullptr);
    frame = nullptr;
}

TEST_F(Commands, AFailedRunLeavesTheWindowUsable) {
    write_file(path("missing.log"), nmea_log());
    start({"/opt/plenvix-converter", "missing.log"});
    // The file has to exist when the window starts, or it would be left out of the list and the
    // run would never try to read it.
    fs::remove(path("missing.log"));  // gone after it was listed
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find("\n     File: missing.log \n  working:  ... please wait ...\nError: "), std::string::npos);
    EXPECT_EQ(log_text().find("All Files are processed"), std::string::npos);
    EXPECT_TRUE(panel->Berechnen_Button->IsEnabled());
    // No dialog choice is queued, so this run can only succeed if the failed one left the file
    // list in place.
    write_file(path("missing.log"), nmea_log());
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find(run_closing), std::string::npos);
}

TEST_F(Commands, TheLinkOpensTheMakersToolsPage) {
    start();
    wxHyperlinkEvent e(panel->link, panel->link->GetId(), panel->link->GetURL());
    panel->link->ProcessWindowEvent(e);
    EXPECT_EQ(browser.urls, std::vector<std::string>{std::string(settings::maker_url) + "/Tools/"});
}

TEST_F(Commands, StandardOutputAndErrorShowInTheLog) {
    start({"/opt/plenvix-converter"}, true);
    std::printf("printed to stdout\n");
    std::fprintf(stderr, "printed to stderr\n");
    std::cerr << "written to cerr\n";
    // The texts reach the log through the capture some time after they are written, so the test
    // waits and looks for each one separately, whatever their order.
    EXPECT_TRUE(wait_until([&] {
        std::string t = log_text();
        return t.find("printed to stdout\n") != std::string::npos && t.find("printed to stderr\n") != std::string::npos &&
               t.find("written to cerr\n") != std::string::npos;
    })) << log_text();
    EXPECT_EQ(log_text().find("printed"), banner_size);  // after the banner, before nothing else
}

#ifdef __WXGTK__
TEST_F(Commands, ToolkitMessagesStayOutOfTheLog) {
    start({"/opt/plenvix-converter"}, true);
    g_warning("a complaint of the toolkit's");
    g_log("Gtk", G_LOG_LEVEL_WARNING, "another one");
    // This text must appear, so waiting for it gives the two messages above their chance to show
    // up before the log is searched for them.
    std::printf("the converter's own text\n");
    EXPECT_TRUE(wait_until([&] { return log_text().find("the converter's own text\n") != std::string::npos; }));
    EXPECT_EQ(log_text().find("complaint"), std::string::npos) << log_text();
    EXPECT_EQ(log_text().find("another one"), std::string::npos) << log_text();
}
#endif

}  // namespace
}  // namespace plenvix::test

namespace plenvix::test {
namespace {

TEST(EndProcessNow, EndsAtOnceWithTheStatus) {
    // What the Exit button ends the process with, outside the tests' stand-in.
    EXPECT_EXIT(end_process_now(0), ::testing::ExitedWithCode(0), "");
    // A second, nonzero status shows that the argument is passed on and that 0 is not built in.
    // EXPECT_EXIT runs each call in a child process, so the test program survives.
    EXPECT_EXIT(end_process_now(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace plenvix::test
