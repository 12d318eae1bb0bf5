// Real clicks through the display's input path (XTest), to show that the
// controls are wired to their handlers; and a picture of the window after a
// run for a person to look at.
#include <wx/uiaction.h>

#include <cstdlib>

#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

class RealClicks : public WindowTest {
protected:
    void click_on(wxWindow* w) {
        ASSERT_TRUE(wait_until([&] { return w->IsShownOnScreen(); }));
        settle(100);
        wxUIActionSimulator sim;
        // The middle of the control's left part: a check box's box, a button's face.
        wxRect r = w->GetScreenRect();
        sim.MouseMove(r.GetLeft() + std::min(8, r.GetWidth() / 2), r.GetTop() + r.GetHeight() / 2);
        settle(50);
        sim.MouseClick();
    }
};

TEST_F(RealClicks, BoxesAndButtonsAnswerTheMouse) {
    start();
    click_on(panel->GPX);
    EXPECT_TRUE(wait_until([&] { return panel->GPX->GetValue(); }));
    EXPECT_FALSE(panel->Details->GetValue());

    click_on(panel->Gesch);
    EXPECT_TRUE(wait_until([&] { return panel->Gesch->GetValue(); }));
    EXPECT_FALSE(panel->GPX->GetValue());

    click_on(panel->Choose_Button);
    EXPECT_TRUE(wait_until([&] { return dialogs.opened.size() == 1; }));
    click_on(panel->Zip_Button);
    EXPECT_TRUE(wait_until([&] { return dialogs.opened.size() == 2; }));
    EXPECT_EQ(dialogs.opened[1].title, "Which KML-Files should be converted ...");

    click_on(panel->Exit_Button);
    EXPECT_TRUE(wait_until([&] { return ended == std::vector<int>{0}; }));
}

// During a command only Exit is enabled; after it the focus must not stay
// there, or the next Return quits the program.
TEST_F(RealClicks, AfterACommandTheFocusIsBackOnItsButton) {
    write_file(path("track.log"), nmea_log());
    start({"/opt/plenvix/plenvix-converter", "track.log"});
    for (wxButton* button : {panel->Berechnen_Button, panel->Choose_Button, panel->Zip_Button, panel->track_button}) {
        SCOPED_TRACE(button->GetLabel().utf8_string());
        const std::size_t opened = dialogs.opened.size();
        click_on(button);
        // Start uses the listed file; the others' dialogs are cancelled.
        EXPECT_TRUE(wait_until([&] {
            return button == panel->Berechnen_Button ? log_text().find("All Files are processed") != std::string::npos
                                                     : dialogs.opened.size() == opened + 1;
        }));
        settle(100);
        EXPECT_FALSE(panel->busy());
        EXPECT_EQ(wxWindow::FindFocus(), button);
    }
    EXPECT_TRUE(ended.empty());
}

TEST_F(RealClicks, StartRunsAndTheWindowIsPhotographedAfterwards) {
    write_file(path("track.log"), nmea_log());
    write_file(path("empty.log"), "no fix\n");
    start({"/opt/plenvix/plenvix-converter", "track.log", "empty.log"});
    panel->Hoehe->SetValue(true);
    panel->Gesch->SetValue(true);
    click_on(panel->Berechnen_Button);
    EXPECT_TRUE(wait_until([&] { return log_text().find("All Files are processed") != std::string::npos; }, 20000));
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(fs::exists(path("track_Details_Sp_Sp.kml")));
    settle(300);

    fs::path picture = fs::path(PLENVIX_BUILD_DIR) / "window.png";
    fs::remove(picture);
    std::string cmd = "import -window root '" + picture.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(fs::file_size(picture), 1000u);
}

}  // namespace
}  // namespace plenvix::test
