// The window from the keyboard: where the focus starts, where Tab takes it,
// the Alt letters; and what the title link leaves in the log.
#include <wx/uiaction.h>

#include <cctype>
#include <map>

#include "app/gui/wx_dialogs.h"
#include "support/stand_in_opener.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

class Keyboard : public WindowTest {
protected:
    void start_shown() {
        start();
        frame->Raise();
        ASSERT_TRUE(wait_until([&] { return panel->Choose_Button->IsShownOnScreen(); }));
        settle(150);
    }
    // Every control that Tab reaches, in the order it reaches them.
    std::vector<wxWindow*> tab_stops() {
        std::vector<wxWindow*> out;
        for (wxWindow* w : {static_cast<wxWindow*>(panel->link), static_cast<wxWindow*>(panel->Choose_Button),
                            static_cast<wxWindow*>(panel->Hoehe), static_cast<wxWindow*>(panel->Hoehe_Option),
                            static_cast<wxWindow*>(panel->Gesch), static_cast<wxWindow*>(panel->Besch),
                            static_cast<wxWindow*>(panel->Details), static_cast<wxWindow*>(panel->KML_Variant),
                            static_cast<wxWindow*>(panel->GPX), static_cast<wxWindow*>(panel->Zip_Button),
                            static_cast<wxWindow*>(panel->summary_box), static_cast<wxWindow*>(panel->profile_box),
                            static_cast<wxWindow*>(panel->laps_box), static_cast<wxWindow*>(panel->track_button),
                            static_cast<wxWindow*>(panel->report_box), static_cast<wxWindow*>(panel->precise_lean_box),
                            static_cast<wxWindow*>(panel->all_talkers_box),
                            static_cast<wxWindow*>(panel->open_outputs_box),
                            static_cast<wxWindow*>(panel->Berechnen_Button),
                            static_cast<wxWindow*>(panel->Exit_Button), static_cast<wxWindow*>(panel->logger)}) {
            out.push_back(w);
        }
        return out;
    }
    static std::string what(wxWindow* w) {
        if (!w) return "nothing";
        return w->GetName().utf8_string() + " \"" + wxControl::RemoveMnemonics(w->GetLabel()).utf8_string() + "\"";
    }
    // The control holding the focus, or the combo box whose entry holds it.
    wxWindow* focused() {
        wxWindow* f = wxWindow::FindFocus();
        while (f && f->GetParent() != panel) f = f->GetParent();
        return f;
    }
};

TEST_F(Keyboard, FocusStartsOnChooseFilesNotOnTheLink) {
    start_shown();
    EXPECT_EQ(focused(), panel->Choose_Button) << what(focused());
}

// The expected order is that of the screen: down each box, the boxes from
// left to right, the options before Start, then Start, Exit and the log.
TEST_F(Keyboard, TabFollowsTheScreen) {
    start_shown();
    const std::vector<wxWindow*> stops = tab_stops();
    std::vector<std::string> want, got;
    for (std::size_t k = 2; k < stops.size(); ++k) want.push_back(what(stops[k]));
    wxUIActionSimulator sim;
    for (std::size_t k = 2; k < stops.size(); ++k) {
        sim.Char(WXK_TAB);
        wxWindow* before = focused();
        wait_until([&] { return focused() != before; }, 1000);
        got.push_back(what(focused()));
    }
    EXPECT_EQ(got, want);
    // Each box's and the frame's controls read from top to bottom, each
    // column left to right; so the screen's order has Start after every
    // option.
    for (std::size_t k = 1; k + 3 < stops.size(); ++k) {
        const wxRect a = stops[k]->GetRect(), b = stops[k + 1]->GetRect();
        EXPECT_TRUE(b.y >= a.y - 3 || b.x > a.GetRight()) << what(stops[k]) << " then " << what(stops[k + 1]);
    }
}

// Every button and labelled box has its own Alt letter, and shows the same
// text as without it.
TEST_F(Keyboard, EveryButtonAndBoxHasItsOwnAltLetter) {
    start();
    std::map<char, std::string> letters;
    for (wxWindow* w : panel->GetChildren()) {
        if (!dynamic_cast<wxButton*>(w) && !dynamic_cast<wxCheckBox*>(w)) continue;
        const std::string label = w->GetLabel().utf8_string();
        if (label.empty()) continue;  // the box before the variant
        const auto amp = label.find('&');
        ASSERT_NE(amp, std::string::npos) << label;
        ASSERT_LT(amp + 1, label.size()) << label;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(label[amp + 1])));
        EXPECT_TRUE(letters.emplace(letter, label).second) << label << " and " << letters[letter];
        EXPECT_EQ(label.find('&', amp + 1), std::string::npos) << label;
    }
    EXPECT_EQ(letters.size(), 16u);
}

TEST_F(Keyboard, AltLettersTickBoxesAndPressButtons) {
    start_shown();
    wxUIActionSimulator sim;
    sim.Char('h', wxMOD_ALT);
    EXPECT_TRUE(wait_until([&] { return panel->Hoehe->GetValue(); }, 1500));
    sim.Char('p', wxMOD_ALT);  // G&PX: ticks it and, as a click does, clears the KML boxes
    EXPECT_TRUE(wait_until([&] { return panel->GPX->GetValue(); }, 1500));
    EXPECT_FALSE(panel->Hoehe->GetValue());
    sim.Char('c', wxMOD_ALT);
    EXPECT_TRUE(wait_until([&] { return dialogs.opened.size() == 1; }, 1500));
    EXPECT_EQ(dialogs.opened.at(0).title, "Open NMEA-Logs ...");
}

#ifndef _WIN32
// The browser inherits what it is started with: standard output and error
// are the log's. A browser that greets on both must not show up there.
TEST_F(Keyboard, TheLinksBrowserWritesNothingIntoTheLog) {
    ASSERT_TRUE(StandInOpener::available());
    const fs::path dir = path("opener");
    fs::create_directories(dir);
    StandInOpener opener(dir, {"x-scheme-handler/https", "x-scheme-handler/http"},
                         "Running as root without --no-sandbox is not supported.");
    start({"/opt/plenvix-converter"}, true);
    WxBrowser real;
    real.open("https://example.org/Tools/");
    ASSERT_TRUE(wait_until([&] { return !opener.opened().empty(); }, 5000));
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.org/Tools/"});
    std::printf("after the browser\n");  // the log's capture has caught up once this shows
    ASSERT_TRUE(wait_until([&] { return log_text().find("after the browser") != std::string::npos; }));
    settle(300);
    EXPECT_EQ(log_text().find("no-sandbox"), std::string::npos) << log_after_banner();
}
#endif

}  // namespace
}  // namespace plenvix::test
