// The option boxes: GPX and the KML boxes exclude each other, and the ticked
// boxes make the choice string that the run receives.
#include "app/core/choice.h"
#include "support/track_session.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

class Options : public WindowTest {
protected:
    std::vector<wxCheckBox*> kml_boxes() { return {panel->Hoehe, panel->Gesch, panel->Besch, panel->Details}; }
};

TEST_F(Options, GpxClearsTheKmlBoxesAndAnyKmlClickClearsGpx) {
    start();
    for (wxCheckBox* box : kml_boxes()) box->SetValue(true);
    click(panel->GPX);
    EXPECT_TRUE(panel->GPX->GetValue());  // cleared boxes ran no handler
    for (wxCheckBox* box : kml_boxes()) EXPECT_FALSE(box->GetValue()) << box->GetName();

    for (wxCheckBox* box : kml_boxes()) {
        SCOPED_TRACE(box->GetName().utf8_string());
        for (bool ticked_before : {false, true}) {
            panel->GPX->SetValue(true);
            box->SetValue(ticked_before);
            click(box);  // ticking and clearing alike
            EXPECT_FALSE(panel->GPX->GetValue());
            EXPECT_EQ(box->GetValue(), !ticked_before);
        }
    }
}

// Each opt-in view of the views table has its box in "More options", named
// and labelled as the table says. GPX clears the boxes of calculations, and a
// click on one clears GPX; the report's box goes with GPX.
TEST_F(Options, EveryOptInViewHasItsBoxAndTheCalculationsAreKmlBoxes) {
    start();
    for (const View& view : views) {
        if (!view.opt_in()) continue;
        const std::string name(view.name);
        SCOPED_TRACE(name);
        auto* box = dynamic_cast<wxCheckBox*>(panel->FindWindow(wxString::FromUTF8(name)));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetLabel().utf8_string(), view.box_label);
        box->SetValue(true);
        click(panel->GPX);
        EXPECT_EQ(box->GetValue(), !view.calculation);
        EXPECT_TRUE(panel->GPX->GetValue());
        box->SetValue(false);
        click(box);
        EXPECT_TRUE(box->GetValue());
        EXPECT_TRUE(panel->view_choice().chosen(view.builder));
        EXPECT_EQ(panel->GPX->GetValue(), !view.calculation);
        EXPECT_EQ(choice_string(panel->view_choice()), view.calculation ? ":" + name : "GPX");
        for (wxCheckBox* other : kml_boxes()) EXPECT_FALSE(other->GetValue()) << other->GetName();
        box->SetValue(false);
    }
}

// The run's folders of a written KML document, in order; the folders that
// builders nest inside them are left out.
std::vector<std::string> folders(const std::filesystem::path& kml) {
    std::string text = read_file(kml);
    std::vector<std::string> out;
    int depth = 0;
    for (std::size_t p = 0;;) {
        std::size_t open = text.find("<Folder>", p), close = text.find("</Folder>", p);
        if (open == std::string::npos && close == std::string::npos) break;
        if (open < close) {
            if (++depth == 1) {
                std::size_t b = text.find("<name>", open) + 6;
                out.push_back(text.substr(b, text.find("</name>", b) - b));
            }
            p = open + 8;
        } else {
            --depth;
            p = close + 9;
        }
    }
    return out;
}

TEST_F(Options, StartHandsTheTickedCalculationsToTheRunInOrder) {
    write_file(path("track.log"), nmea_log());
    start({"/opt/plenvix-converter", "track.log"});

    panel->Hoehe->SetValue(true);
    panel->Hoehe_Option->SetValue("absolut");
    panel->Besch->SetValue(true);
    panel->KML_Variant->SetValue("Hoehe_G-Force");
    press(panel->Berechnen_Button);
    EXPECT_EQ(folders(path("track_Details_H_G.kml")),
              (std::vector<std::string>{"Hoehe_absolut", "Beschleunigung", "Details_Hoehe_G-Force"}));

    panel->Hoehe->SetValue(false);
    panel->Besch->SetValue(false);
    panel->Details->SetValue(false);
    panel->Gesch->SetValue(true);
    EXPECT_EQ(choice_string(panel->view_choice()), ":Speed_relativ");
    press(panel->Berechnen_Button);
    EXPECT_EQ(folders(path("track_Speed.kml")), (std::vector<std::string>{"Speed_relativ"}));
    EXPECT_NE(log_text().find("   Output: track_Speed.kml\n\n\n  ---  All Files are processed ---\n"),
              std::string::npos);
}

TEST_F(Options, StartWithSummaryAndProfile) {
    write_file(path("track.log"), nmea_log());
    start({"/opt/plenvix-converter", "track.log"});
    panel->summary_box->SetValue(true);
    panel->profile_box->SetValue(true);
    press(panel->Berechnen_Button);
    EXPECT_EQ(folders(path("track_Details_Sp_Sp.kml")),
              (std::vector<std::string>{"Details_Speed_Speed", "Statistik", "Profil"}));
    EXPECT_NE(log_text().find("   Output: track_Details_Sp_Sp.kml\n   Statistik:\n      Fixes:"), std::string::npos)
        << log_text();
}

TEST_F(Options, TheBoxForEveryTalkerGoesWithTheChoiceAndLeavesTheOtherBoxesAlone) {
    std::string log = "$GPTXT,start\n";
    for (int k = 0; k < 25; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.000", k);
        log += as_talker(gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0), "GN") + "\n" +
               as_talker(rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0), "GN") + "\n";
    }
    write_file(path("gn.log"), log + "$GPTXT,end\n");
    start({"/opt/plenvix-converter", "gn.log"});

    click(panel->all_talkers_box);
    click(panel->GPX);
    EXPECT_TRUE(panel->all_talkers_box->GetValue());
    click(panel->all_talkers_box);
    click(panel->all_talkers_box);
    EXPECT_TRUE(panel->GPX->GetValue());

    press(panel->Berechnen_Button);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_NE(log_text().find(" - beendet\n   Read: 50 lines, GGA 25 GN, RMC 25 GN,"), std::string::npos) << log_text();
    EXPECT_NE(read_file(path("gn.gpx")).find("<trkpt "), std::string::npos);

    click(panel->all_talkers_box);  // off again: the run is told of the fixes it leaves
    press(panel->Berechnen_Button);
    // In the window's words alone: its box, no command-line option.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_NE(dialogs.questions[0].find("25 GGA sentences with a fix of other talkers (GN, GL, GA, BD, ...).\n"
                                        "\"Alle Empf\xC3\xA4nger\" reads them.\nShould"),
              std::string::npos)
        << dialogs.questions[0];
    EXPECT_NE(log_text().find("(25 GGA fixes of other talkers: use \"Alle Empf\xC3\xA4nger\")  - not deleted"),
              std::string::npos)
        << log_text();
    for (const std::string& text : {dialogs.questions[0], log_text()}) {
        EXPECT_EQ(text.find("--all-talkers"), std::string::npos) << text;
        EXPECT_EQ(text.find("plenvix-cli"), std::string::npos) << text;
    }
    EXPECT_EQ(read_file(path("gn.gpx")).find("<trkpt "), std::string::npos);
}

// The track file button: its file's lines go with every later run, which
// names the file; the box "Runden" is ticked by it. A bad file is reported
// and changes nothing.
TEST_F(Options, TheTrackFileGivesTheLapsTheirLines) {
    const TrackSession session = simulate_session({});
    write_file(path("day.nmea"), session.log());
    char line[128];
    std::snprintf(line, sizeof line, "Start/Ziel: %.6f, %.6f, %.0f Grad\n", session.finish.north, session.finish.east,
                  session.finish.bearing);
    write_file(path("circuit.txt"), line);
    write_file(path("bad.txt"), "Ziel: 47, 15\n");
    start({"/opt/plenvix-converter", "day.nmea"});

    dialogs.choices.push_back(std::vector<std::string>{path("bad.txt").string()});
    press(panel->track_button);
    EXPECT_NE(log_text().find("bad.txt line 1: \"Ziel: 47, 15\""), std::string::npos) << log_text();
    EXPECT_FALSE(panel->laps_box->GetValue());

    dialogs.choices.push_back(std::vector<std::string>{path("circuit.txt").string()});
    panel->GPX->SetValue(true);
    press(panel->track_button);
    EXPECT_TRUE(panel->laps_box->GetValue());
    EXPECT_FALSE(panel->GPX->GetValue());
    panel->Details->SetValue(false);
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find("   Output: day_Runden.kml\n   Strecke: circuit.txt\n   Runden: " +
                              std::to_string(session.laps) + "\n   " + std::string(line)),
              std::string::npos)
        << log_text();
    EXPECT_EQ(folders(path("day_Runden.kml")), (std::vector<std::string>{"Runden"}));
}

// The track in use is named beside its button (whole or, where it is long,
// its beginning and end; the full path in the tooltip), and once there is
// one the button offers another or none: none goes back to the line found
// on the circuit. Dismissing the menu or cancelling the dialog keeps it.
TEST_F(Options, TheTrackFileShowsAndGoesBackToTheFoundLine) {
    const TrackSession session = simulate_session({});
    write_file(path("day.nmea"), session.log());
    char line[128];
    std::snprintf(line, sizeof line, "Start/Ziel: %.6f, %.6f, %.0f Grad\n", session.finish.north, session.finish.east,
                  session.finish.bearing);
    write_file(path("circuit.txt"), line);
    const std::string long_name = "salzburgring-start-ziel-und-drei-sektoren-2026.txt";
    write_file(path(long_name), line);
    start({"/opt/plenvix-converter", "day.nmea"});
    panel->Details->SetValue(false);
    auto label = [&] { return panel->track_label->GetLabel().utf8_string(); };
    auto tip = [&] { return panel->track_button->GetToolTipText().utf8_string(); };
    const wxRect frame(panel->FromDIP(wxPoint(360, 50)), panel->FromDIP(wxSize(420, 160)));
    EXPECT_EQ(label(), "");
    EXPECT_NE(tip().find("Keine Strecke"), std::string::npos) << tip();

    // Without a track the button opens the dialog at once: track files or all.
    press(panel->track_button);
    EXPECT_TRUE(dialogs.menus.empty());
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].wildcard, "Track files (*.txt)|*.txt|All files (*.*)|*.*");

    dialogs.choices.push_back(std::vector<std::string>{path("circuit.txt").string()});
    press(panel->track_button);
    EXPECT_EQ(label(), "circuit.txt");
    EXPECT_EQ(tip(), "Strecke: " + path("circuit.txt").string());
    EXPECT_TRUE(frame.Contains(panel->track_label->GetRect()));
    EXPECT_GT(panel->track_label->GetPosition().x, panel->track_button->GetRect().GetRight());

    // Dismissed, or another chosen and cancelled: the track stays.
    press(panel->track_button);
    dialogs.picks.push_back(0);
    press(panel->track_button);
    ASSERT_EQ(dialogs.menus.size(), 2u);
    EXPECT_EQ(dialogs.menus[0],
              (std::vector<std::string>{"&Andere Strecke ...", "&Keine Strecke: Start/Ziel finden"}));
    EXPECT_EQ(dialogs.opened.size(), 3u);
    EXPECT_EQ(label(), "circuit.txt");
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find("   Output: day_Runden.kml\n   Strecke: circuit.txt\n"), std::string::npos) << log_text();

    // A long name fits between the button and the frame's edge.
    dialogs.picks.push_back(0);
    dialogs.choices.push_back(std::vector<std::string>{path(long_name).string()});
    press(panel->track_button);
    EXPECT_EQ(tip(), "Strecke: " + path(long_name).string());
    const std::string shown = label();
    EXPECT_EQ(shown.rfind("salzburg", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), ".txt") << shown;
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << shown;
    EXPECT_TRUE(frame.Contains(panel->track_label->GetRect()))
        << panel->track_label->GetRect().GetRight() << " " << frame.GetRight();
    EXPECT_GE(panel->track_label->GetSize().x, panel->track_label->GetBestSize().x);

    // None: the line is found again, the label empty; "Runden" stays ticked.
    dialogs.picks.push_back(1);
    const std::size_t opened = dialogs.opened.size();
    press(panel->track_button);
    EXPECT_EQ(dialogs.opened.size(), opened);
    EXPECT_EQ(label(), "");
    EXPECT_NE(tip().find("Keine Strecke"), std::string::npos) << tip();
    EXPECT_TRUE(panel->laps_box->GetValue());
    const std::size_t before = log_text().size();
    press(panel->Berechnen_Button);
    const std::string run = log_text().substr(before);
    EXPECT_EQ(run.find("Strecke: "), std::string::npos) << run;
    EXPECT_NE(run.find(" (gefunden: die schnellste Stelle der Fahrt)\n"), std::string::npos) << run;
    // Without a track again the button opens the dialog at once.
    press(panel->track_button);
    EXPECT_EQ(dialogs.menus.size(), 4u);
    EXPECT_EQ(dialogs.opened.size(), opened + 1);
}

// The box for the lean from the course goes with the next run, whatever
// the choice, and leaves the choice alone.
TEST_F(Options, TheLeanFromTheCourseGoesWithTheRun) {
    std::string log = "$GPTXT,start\n";
    for (int k = 0; k < 25; ++k) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.000", k);
        log += gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0) + "\n" + rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0) + "\n";
    }
    write_file(path("t.log"), log + "$GPTXT,end\n");
    start({"/opt/plenvix-converter", "t.log"});

    click(panel->precise_lean_box);
    EXPECT_EQ(choice_string(panel->view_choice()), ":Details_Speed_Speed");
    press(panel->Berechnen_Button);
    EXPECT_NE(log_text().find(" - beendet\n   Lean: from speed and course at 25 fixes\n   Output: t_Details_Sp_Sp.kml"),
              std::string::npos)
        << log_text();

    click(panel->precise_lean_box);  // off again: the next run is the default's
    const size_t before = log_text().size();
    press(panel->Berechnen_Button);
    EXPECT_EQ(log_text().find("   Lean:", before), std::string::npos) << log_text();
}

}  // namespace
}  // namespace plenvix::test
