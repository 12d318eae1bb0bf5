// The box "Ergebnis öffnen": what Start and Zip wrote is opened afterwards
// with the desktop's program for its type (a stand-in here), only when it
// is ticked; a type without a program gets a line in the log.
#include "support/stand_in_opener.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

class OpenResult : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(StandInOpener::available()) << "xdg-open is missing (scripts/setup installs xdg-utils)";
        fs::create_directory(path("opener"));
    }
    std::string full(const std::string& name) const { return fs::weakly_canonical(path(name)).string(); }
    static std::vector<std::string> spelled(std::vector<std::string> paths) {
        for (std::string& p : paths) p = fs::weakly_canonical(p).string();
        return paths;
    }
};

TEST_F(OpenResult, StartAndZipOpenWhatTheyWroteOnlyWithTheBoxTicked) {
    write_file(path("a.log"), nmea_log());
    start({"/opt/plenvix-converter", "a.log"});
    EXPECT_FALSE(panel->open_outputs_box->GetValue());
    StandInOpener opener(path("opener"), output_mime_types);

    press(panel->Berechnen_Button);
    EXPECT_EQ(opener.opened(), std::vector<std::string>{});

    click(panel->open_outputs_box);
    std::string before = log_text();
    press(panel->Berechnen_Button);
    EXPECT_EQ(spelled(opener.opened()), std::vector<std::string>{full("a_Details_Sp_Sp.kml")});
    EXPECT_EQ(log_text().substr(before.size()).find("ffnen"), std::string::npos);  // no line when opened

    opener.clear();
    dialogs.choices.push_back(std::vector<std::string>{path("a_Details_Sp_Sp.kml").string()});
    press(panel->Zip_Button);
    EXPECT_EQ(spelled(opener.opened()), std::vector<std::string>{full("a_Details_Sp_Sp.kmz")});
    EXPECT_TRUE(panel->open_outputs_box->GetValue());  // the box keeps its state between commands
}

TEST_F(OpenResult, ATypeWithoutProgramGetsALineInTheLog) {
    write_file(path("a.log"), nmea_log());
    start({"/opt/plenvix-converter", "a.log"});
    StandInOpener opener(path("opener"), {});
    click(panel->GPX);
    click(panel->open_outputs_box);
    press(panel->Berechnen_Button);
    const std::string tail = "\n\n  ---  All Files are processed ---\n\nKein Programm zum \xC3\x96" "ffnen von a.gpx\n";
    const std::string text = log_text();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_TRUE(dialogs.questions.empty());  // no dialog
}

}  // namespace
}  // namespace plenvix::test
