// The real dialogs behind the window's seams, caught as they open by wx's
// modal dialog hook and answered there.
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>

#include "app/gui/wx_dialogs.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

// Answers every modal dialog with `answer(dialog)` instead of showing it.
class Answering : public wxModalDialogHook {
public:
    explicit Answering(std::function<int(wxDialog*)> answer) : answer_(std::move(answer)) { Register(); }
    ~Answering() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override {
        ++shown;
        return answer_(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> answer_;
};

TEST(RealDialogs, PromptYesNoIsAModalYesNoQuestionWithYesFirst) {
    for (int button : {wxID_YES, wxID_NO}) {
        Answering hook([&](wxDialog* d) -> int {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            EXPECT_NE(box, nullptr);
            if (!box) return wxID_CANCEL;
            EXPECT_EQ(box->GetTitle().utf8_string(), "No Fix in NMEA-Log found");
            EXPECT_EQ(box->GetMessage().utf8_string(), "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log");
            long style = box->GetMessageDialogStyle();
            EXPECT_TRUE(style & wxYES_NO);
            EXPECT_FALSE(style & wxNO_DEFAULT);
            EXPECT_FALSE(style & wxCANCEL);
            EXPECT_TRUE(style & wxICON_QUESTION);
            EXPECT_EQ(box->GetParent(), nullptr);
            return button;
        });
        std::string answer = promptYesNo("No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log");
        EXPECT_EQ(answer, button == wxID_YES ? "JA" : "NEIN");
        EXPECT_EQ(hook.shown, 1);
    }
}

class RealFileDialog : public ScratchDir {};

TEST_F(RealFileDialog, OpensInTheCurrentDirectoryForManyFilesAndCancelGivesNothing) {
    WxDialogs dialogs;
    Answering hook([&](wxDialog* d) -> int {
        auto* dlg = dynamic_cast<wxFileDialog*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return wxID_CANCEL;
        EXPECT_EQ(dlg->GetMessage().utf8_string(), "Open NMEA-Logs ...");  // wx's name for the title
        EXPECT_EQ(dlg->GetWildcard().utf8_string(), "NMEA-Logs (*.bin)|*.bin|All files (*.*)|*.*");
        EXPECT_EQ(dlg->GetFilterIndex(), 0);
        EXPECT_EQ(dlg->GetDirectory(), wxGetCwd());
        EXPECT_TRUE(dlg->HasFlag(wxFD_OPEN));
        EXPECT_TRUE(dlg->HasFlag(wxFD_MULTIPLE));
        EXPECT_FALSE(dlg->HasFlag(wxFD_FILE_MUST_EXIST));  // typed names are taken as they are
        return wxID_CANCEL;
    });
    EXPECT_FALSE(dialogs.open_files("Open NMEA-Logs ...", "NMEA-Logs (*.bin)|*.bin|All files (*.*)|*.*"));
    EXPECT_EQ(hook.shown, 1);
}

}  // namespace
}  // namespace plenvix::test
