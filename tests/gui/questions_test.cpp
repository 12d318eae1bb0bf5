// What can cost a log or a run at one key press: the question about a log
// without fix (its default button, the trash, the close box while it is
// open), and Exit or the close box during a command.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>

#include "app/gui/question_dialog.h"
#include "app/gui/wx_dialogs.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

const char* const stop_run =
    "Logs are being converted.\n"
    "Stop the conversion and exit? The file being written is removed; finished outputs stay.";
const char* const stop_compression = "Files are being compressed.\nStop the compression and exit?";
const char* const closing = "\n\n  ---  All Files are processed ---\n\n";

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

fs::path trash() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

class Questions : public WindowTest {};

TEST_F(Questions, ReturnKeepsALogWithOtherTalkersFixesAndADeletedLogGoesToTheTrash) {
    // A real receiver's log: 1,653 GGA fixes, all of talker GN.
    fs::copy_file(fs::path(PLENVIX_SHARED_DIR) / "corpus/gps-measurement-tools/MTV.Local1.ublox-F9K.20200206-181434.nmea",
                  path("mtv-trashed.nmea"));
    fs::permissions(path("mtv-trashed.nmea"), fs::perms::owner_write, fs::perm_options::add);
    write_file(path("nofix-trashed.log"), "no fix here\n");
    start({"/opt/plenvix-converter", "mtv-trashed.nmea", "nofix-trashed.log"});
    dialogs.answer = [](const std::string&) { return true; };
    press(panel->Berechnen_Button);

    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_NE(dialogs.questions[0].find("The log holds 1653 GGA sentences with a fix of other talkers"),
              std::string::npos);
    EXPECT_EQ(dialogs.questions[1], "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nnofix-trashed.log");
    EXPECT_EQ(dialogs.presets, (std::vector<Answer>{Answer::no, Answer::yes}));

    const std::string log = log_text();
    for (const char* name : {"mtv-trashed.nmea", "nofix-trashed.log"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(log.find(std::string(" ") + name + "  - moved to the trash\n"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(path(name)));
        EXPECT_TRUE(fs::is_regular_file(trash() / "files" / name));
        const std::string info = read_file(trash() / "info" / (std::string(name) + ".trashinfo"));
        EXPECT_NE(info.find("Path=" + path(name).string()), std::string::npos) << info;
    }
    EXPECT_TRUE(panel->files().empty());
    EXPECT_TRUE(ends_with(log, closing));
}

// Where the system keeps no trash, the log is deleted as it always was.
TEST_F(Questions, WithoutATrashADeletedLogIsDeletedForGood) {
    // GIO keeps none on system mounts such as /dev/shm.
    struct stat shm, here;
    if (stat("/dev/shm", &shm) != 0 || stat(dir_.c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
        GTEST_SKIP() << "no /dev/shm of its own";
    }
    char dir[] = "/dev/shm/plenvix-no-trash-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const fs::path log_file = fs::path(dir) / "nofix-deleted.log";
    write_file(log_file, "no fix here\n");
    start({"/opt/plenvix-converter", log_file.string()});
    dialogs.answer = [](const std::string&) { return true; };
    press(panel->Berechnen_Button);
    fs::remove_all(dir);

    EXPECT_NE(log_text().find("----- ERROR - no GPS fix found nofix-deleted.log  - deleted\n"), std::string::npos)
        << log_text();
    EXPECT_FALSE(fs::exists(log_file));
    EXPECT_FALSE(fs::exists(trash() / "files" / "nofix-deleted.log"));
}

// The close box while the question is open: the question gets No (whatever
// the user would have said), then the run stops, as Exit does.
TEST_F(Questions, TheCloseBoxDuringTheQuestionAnswersNoAndStops) {
    write_file(path("nofix.log"), "no fix here\n");
    write_file(path("tail.log"), nmea_log());
    start({"/opt/plenvix-converter", "nofix.log", "tail.log"});
    dialogs.answer = [&](const std::string&) {
        frame->Close();
        EXPECT_TRUE(ended.empty()) << "the run stops first";
        return true;
    };
    press(panel->Berechnen_Button);
    EXPECT_EQ(dialogs.questions_ended, 1);
    EXPECT_TRUE(dialogs.stop_questions.empty()) << "closing the window answered already";
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_TRUE(ends_with(log_text(), "----- ERROR - no GPS fix found  - not deleted\n----- interrupted: run stopped\n"))
        << log_text();
    EXPECT_TRUE(fs::exists(path("nofix.log")));
    EXPECT_FALSE(fs::exists(path("tail_Details_Sp_Sp.kml")));
}

// The same with the real question and the close that a window manager sends:
// a modal message box would have the toolkit drop it.
TEST_F(Questions, TheWindowManagersCloseReachesTheWindowWhileTheRealQuestionIsOpen) {
    write_file(path("nofix.log"), "no fix here\n");
    WxDialogs real;
    PanelSetup setup{real, browser, [this](int status) { ended.push_back(status); }, false};
    frame = create_main_window({"/opt/plenvix-converter", "nofix.log"}, setup);
    panel = frame->panel;
    real.set_parent(frame);
    settle(30);

    bool closed = false;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWindow* question = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (dynamic_cast<QuestionDialog*>(w) && w->IsShownOnScreen()) question = w;
        }
        if (question && !closed) {
            closed = true;
            gtk_window_close(GTK_WINDOW(frame->GetHandle()));
        } else if (++ticks > 500) {
            real.end_question();  // never reached the window: don't hang
        }
    });
    timer.Start(10);
    press(panel->Berechnen_Button);
    timer.Stop();

    EXPECT_TRUE(closed);
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_TRUE(ends_with(log_text(), "- not deleted\n----- interrupted: run stopped\n")) << log_text();
    EXPECT_TRUE(fs::exists(path("nofix.log")));
}

// Exit and the close box during a run ask first; Yes stops the run and ends
// the program, No lets the run go on to its end.
TEST_F(Questions, ExitAndTheCloseBoxDuringARunAskWhetherToStop) {
    struct Case {
        bool close_box;
        bool yes;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.close_box ? "close box" : "Exit") + (c.yes ? ", Yes" : ", No"));
        const fs::path folder = path(std::string(c.close_box ? "close" : "exit") + (c.yes ? "-yes" : "-no"));
        fs::create_directory(folder);
        write_file(folder / "a.log", nmea_log(200));
        start({"/opt/plenvix-converter", (folder / "a.log").string()});
        dialogs.stop_questions.clear();
        dialogs.stop_answer = [&] {
            EXPECT_TRUE(panel->busy());
            return c.yes;
        };
        ended.clear();
        // Handled at the run's first pump.
        wxTheApp->CallAfter([&] {
            if (c.close_box) {
                frame->Close();
            } else {
                press(panel->Exit_Button);
            }
        });
        press(panel->Berechnen_Button);

        EXPECT_EQ(dialogs.stop_questions, std::vector<std::string>{stop_run});
        const std::string log = log_text();
        if (c.yes) {
            EXPECT_EQ(ended, std::vector<int>{0});
            EXPECT_FALSE(frame->IsShown());
            EXPECT_NE(log.find("----- interrupted: run stopped"), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(folder / "a_Details_Sp_Sp.kml"));
        } else {
            EXPECT_TRUE(ended.empty());
            EXPECT_TRUE(frame->IsShown());
            EXPECT_TRUE(ends_with(log, closing)) << log;
            const std::string doc = read_file(folder / "a_Details_Sp_Sp.kml");
            EXPECT_TRUE(ends_with(doc, "</kml>")) << doc.substr(doc.size() - std::min<size_t>(doc.size(), 40));
        }
        delete frame;
        frame = nullptr;
        settle(10);
    }
}

TEST_F(Questions, ExitDuringACompressionAsksToo) {
    std::string kml = "<kml>\n";
    while (kml.size() < 4'000'000) kml += "<Placemark><name>" + std::to_string(kml.size()) + "</name></Placemark>\n";
    write_file(path("big.kml"), kml + "</kml>\n");
    start();
    dialogs.choices.push_back(std::vector<std::string>{path("big.kml").string()});
    dialogs.stop_answer = [] { return false; };
    // Pressed once the dialog has given the name: at the compression's first pump.
    dialogs.while_open = [&] { wxTheApp->CallAfter([&] { press(panel->Exit_Button); }); };
    press(panel->Zip_Button);
    EXPECT_EQ(dialogs.stop_questions, std::vector<std::string>{stop_compression});
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(fs::exists(path("big.kmz")));
    EXPECT_TRUE(ends_with(log_text(), "  --- All Files are processed ---\n\n")) << log_text();
}

}  // namespace
}  // namespace plenvix::test
