// The window meeting faults of the file system: the report is in the log, the
// command ends there, nothing finished is lost, and the window takes the next
// command.
#include <functional>

#include "window_fixture.h"

namespace fs = std::filesystem;

namespace plenvix::test {
namespace {

class WindowFaults : public WindowTest {
protected:
    // The log text that `button` adds.
    std::string log_of(wxButton* button) {
        // The log is taken to grow only at its end, so what follows the old length is what the
        // command wrote. This also relies on press() returning after the command is over.
        std::size_t from = log_text().size();
        press(button);
        return log_text().substr(from);
    }
    // Called after failed and successful commands alike, since both must give back every button
    // that a run disables.
    void expect_ready() {
        EXPECT_FALSE(panel->busy());
        for (wxButton* b : {panel->Choose_Button, panel->Berechnen_Button, panel->Zip_Button, panel->Exit_Button}) {
            EXPECT_TRUE(b->IsEnabled());
        }
    }
};

bool finished(const fs::path& kml) {
    std::string text = read_file(kml);
    // The size must exceed the six characters of the closing tag, so a file holding nothing but
    // "</kml>" does not count as finished.
    return text.size() > 6 && text.compare(text.size() - 6, 6, "</kml>") == 0;
}

TEST_F(WindowFaults, ARunThatMeetsAFaultReportsItAndTheNextRunSucceeds) {
    const std::string log = nmea_log();
    for (const char* name : {"a.log", "b.log", "c.log"}) write_file(path(name), log);
    start({"/opt/plenvix-converter", "a.log", "b.log", "c.log"});
    struct Case {
        const char* what;
        std::function<void()> fault, repair;
        const char* report;
    } cases[] = {
        {"b's output name is taken by a directory", [&] { fs::create_directory(path("b_Details_Sp_Sp.kml")); },
         [&] { fs::remove(path("b_Details_Sp_Sp.kml")); }, "Error: cannot write 'b_Details_Sp_Sp.kml': it is a directory\n"},
        {"b.log is gone after it was chosen", [&] { fs::remove(path("b.log")); },
         [&] { write_file(path("b.log"), log); }, "Error: cannot read 'b.log': No such file or directory\n"},
    };
    // Each case breaks something about b, the middle file. A fault there shows both sides at once:
    // what was done before it stays, and what comes after it is not started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the outputs of the previous case, so the checks below speak of this run only. It
        // has to come before fault(), which may put a directory under b's output name; removing a
        // name that doesn't exist is no error.
        for (const char* out : {"a_Details_Sp_Sp.kml", "b_Details_Sp_Sp.kml", "c_Details_Sp_Sp.kml"}) fs::remove(path(out));
        c.fault();
        EXPECT_EQ(log_of(panel->Berechnen_Button),
                  std::string("\n     File: a.log \n  working:  ... please wait ...  - beendet\n"
                              "   Output: a_Details_Sp_Sp.kml\n"
                              "\n     File: b.log \n  working:  ... please wait ...\n") +
                      c.report);
        EXPECT_TRUE(finished(path("a_Details_Sp_Sp.kml")));
        EXPECT_FALSE(fs::exists(path("c_Details_Sp_Sp.kml")));
        expect_ready();

        c.repair();
        // Nothing is chosen again: the list survived the fault, and the next run starts over with
        // a.log and goes through to c.log.
        std::string next = log_of(panel->Berechnen_Button);
        EXPECT_EQ(next.find("Error"), std::string::npos) << next;
        EXPECT_NE(next.find("\n\n  ---  All Files are processed ---\n\n"), std::string::npos);
        for (const char* out : {"a_Details_Sp_Sp.kml", "b_Details_Sp_Sp.kml", "c_Details_Sp_Sp.kml"}) {
            EXPECT_TRUE(finished(path(out))) << out;
        }
        expect_ready();
    }
    // The inputs must come through both cases unchanged. b.log was removed and written again by
    // the second one.
    for (const char* name : {"a.log", "b.log", "c.log"}) EXPECT_EQ(read_file(path(name)), log) << name;
}

TEST_F(WindowFaults, AKmlStaysWhenItsArchiveCannotBeWritten) {
    write_file(path("a.kml"), "<kml>a</kml>");
    write_file(path("b.kml"), "<kml>b</kml>");
    // A directory under the archive's name makes writing b.kmz fail, even when the tests run with
    // full rights, where a permission bit might not stop it.
    fs::create_directory(path("b.kmz"));
    start();
    dialogs.choices.push_back(std::vector<std::string>{path("a.kml").string(), path("b.kml").string()});
    EXPECT_EQ(log_of(panel->Zip_Button), "\n\n Komprimiere Files:\n\nFile:  a.kml  - fertig\nFile:  b.kml\n"
                                         "Error: cannot write 'b.kmz': it is a directory\n");
    // A source is removed only once its archive is written: a.kml is gone, while b.kml keeps its
    // content.
    EXPECT_FALSE(fs::exists(path("a.kml")));
    EXPECT_EQ(read_file(path("b.kml")), "<kml>b</kml>");
    EXPECT_TRUE(fs::is_directory(path("b.kmz")));
    expect_ready();

    fs::remove(path("b.kmz"));
    // Zip keeps no list between presses, so b.kml has to be picked again. a.kml is already packed
    // and no longer exists.
    dialogs.choices.push_back(std::vector<std::string>{path("b.kml").string()});
    EXPECT_EQ(log_of(panel->Zip_Button),
              "\n\n Komprimiere Files:\n\nFile:  b.kml  - fertig\n\n\n  --- All Files are processed ---\n\n");
    EXPECT_TRUE(fs::is_regular_file(path("b.kmz")));
    EXPECT_FALSE(fs::exists(path("b.kml")));
}

}  // namespace
}  // namespace plenvix::test
