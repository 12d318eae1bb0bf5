// The box "Bericht": Start writes the ride report beside each log in
// addition to what the other boxes choose, GPX alone too, and the log names
// it; unticked, nothing more is written.
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

class ReportBox : public WindowTest {};

TEST_F(ReportBox, StartWritesThePageOnlyWithTheBoxTicked) {
    write_file(path("a.log"), nmea_log());
    start({"/opt/plenvix-converter", "a.log"});
    EXPECT_FALSE(panel->report_box->GetValue());
    press(panel->Berechnen_Button);
    EXPECT_TRUE(fs::exists(path("a_Details_Sp_Sp.kml")));
    EXPECT_FALSE(fs::exists(path("a_Bericht.html")));
    EXPECT_EQ(log_text().find("Report:"), std::string::npos);

    click(panel->report_box);
    click(panel->GPX);
    EXPECT_TRUE(panel->report_box->GetValue());  // GPX leaves the report chosen
    const std::string before = log_text();
    press(panel->Berechnen_Button);
    EXPECT_TRUE(fs::exists(path("a.gpx")));
    EXPECT_TRUE(fs::exists(path("a_Bericht.html")));
    EXPECT_NE(log_text().substr(before.size()).find("   Output: a.gpx\n   Report: a_Bericht.html\n"),
              std::string::npos)
        << log_text();
}

}  // namespace
}  // namespace plenvix::test
