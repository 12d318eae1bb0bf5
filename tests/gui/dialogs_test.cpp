// The real dialogs behind the window's seams, caught as they open by wx's
// modal dialog hook and answered there.
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

#include "app/gui/question_dialog.h"
#include "app/gui/wx_dialogs.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

// Answers every modal dialog with `answer(dialog)` instead of showing it.
class Answering : public wxModalDialogHook {
public:
    // The hook is active from here to the destructor. `answer_` is filled before Register(), so a
    // dialog can't reach an empty function.
    explicit Answering(std::function<int(wxDialog*)> answer) : answer_(std::move(answer)) { Register(); }
    ~Answering() override { Unregister(); }
    int shown = 0;

protected:
    // wx calls this before the dialog is shown. A result other than wxID_NONE becomes the return
    // value of ShowModal, and the dialog never appears.
    int Enter(wxDialog* dialog) override {
        ++shown;
        return answer_(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> answer_;
};

// The question about a log that is open now, if any.
QuestionDialog* open_question() {
    // Goes through wx's global list of top-level windows. The IsShown test matters because a
    // closed dialog can stay in that list, hidden, until it is deleted.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<QuestionDialog*>(w);
        if (d && d->IsShown()) return d;
    }
    return nullptr;
}

// Runs `act` on the question once it is on the screen, while ask_yes_no
// waits for it; ends it after a few seconds in case `act` doesn't.
class OnQuestion {
public:
    // Has to be built before ask_yes_no is called, since that call does not return until the
    // question is answered. `dialogs` is held by reference and must outlive this object.
    OnQuestion(WxDialogs& dialogs, std::function<void(QuestionDialog&)> act) : act_(std::move(act)) {
        timer_.Bind(wxEVT_TIMER, [this, &dialogs](wxTimerEvent&) {
            QuestionDialog* q = open_question();
            if (!acted_ && q && q->IsShownOnScreen()) {
                // Set before `act_` runs, because an action may dispatch events itself, as the key
                // test does with settle(). The next tick would otherwise start the action a second
                // time.
                acted_ = true;
                act_(*q);
            } else if (++ticks_ > 500) {
                // Ticks that don't start the action are counted, so at 10 ms each the limit of 500
                // gives about five seconds. A question that is still open then is ended, and a
                // failing test does not hang.
                dialogs.end_question();
            }
        });
        timer_.Start(10);
    }
    bool acted() const { return acted_; }

private:
    std::function<void(QuestionDialog&)> act_;
    wxTimer timer_;
    bool acted_ = false;
    int ticks_ = 0;
};

std::string text_of(QuestionDialog& q) {
    for (wxWindow* child : q.GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child)) return t->GetLabel().utf8_string();
    }
    return {};
}

class QuestionAboutALog : public ScratchDir {
protected:
    void TearDown() override {
        // Deleted directly, without Destroy(), so the frame is gone at once and needs no idle
        // event.
        delete parent;
        ScratchDir::TearDown();
    }
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "behind");
};

TEST_F(QuestionAboutALog, HasYesAndNoAboveItsWindowAndTheButtonsAnswer) {
    parent->Show();
    WxDialogs dialogs(parent);
    // All four pairs of preset and button are tried. In two of them the button contradicts the
    // preset, which shows that the answer comes from the button.
    for (Answer preset : {Answer::yes, Answer::no}) {
        for (int button : {wxID_YES, wxID_NO}) {
            OnQuestion on(dialogs, [&](QuestionDialog& q) {
                EXPECT_EQ(q.GetTitle().utf8_string(), "No Fix in NMEA-Log found");
                EXPECT_EQ(text_of(q), "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log");
                EXPECT_EQ(q.GetParent(), parent);
                EXPECT_TRUE(parent->IsEnabled()) << "the window's close box stays live";
                ASSERT_NE(q.GetDefaultItem(), nullptr);
                EXPECT_EQ(q.GetDefaultItem()->GetId(), preset == Answer::yes ? wxID_YES : wxID_NO);
                wxWindow* b = q.FindWindow(button);
                // A failed ASSERT leaves only this lambda, not the test. The question then stays
                // open until the tick limit ends it and ask_yes_no returns.
                ASSERT_NE(b, nullptr);
                wxCommandEvent e(wxEVT_BUTTON, button);
                e.SetEventObject(b);
                b->ProcessWindowEvent(e);
            });
            EXPECT_EQ(dialogs.ask_yes_no("No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log", preset),
                      button == wxID_YES);
            EXPECT_TRUE(on.acted());
            EXPECT_EQ(open_question(), nullptr);
        }
    }
}

// Return and Escape through the display's input path (XTest): Return gives
// the preset answer, Escape No.
TEST_F(QuestionAboutALog, ReturnGivesThePresetAndEscapeNo) {
    parent->Show();
    WxDialogs dialogs(parent);
    struct Case {
        Answer preset;
        int key;
        bool yes;
    } cases[] = {{Answer::yes, WXK_RETURN, true}, {Answer::no, WXK_RETURN, false}, {Answer::yes, WXK_ESCAPE, false}};
    // The Escape case presets Yes, so its No can't be the preset coming through.
    for (const Case& c : cases) {
        OnQuestion on(dialogs, [&](QuestionDialog& q) {
            wxUIActionSimulator sim;
            const wxRect r = q.GetScreenRect();
            sim.MouseMove(r.GetLeft() + 5, r.GetTop() + 5);  // without a window manager the keys go where the mouse is
            // Lets the pointer's move be processed before the key is sent, since the position
            // decides which window receives it.
            settle(150);
            sim.Char(c.key);
        });
        EXPECT_EQ(dialogs.ask_yes_no("No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log", c.preset),
                  c.yes)
            << "key " << c.key;
        EXPECT_TRUE(on.acted());
    }
}

TEST_F(QuestionAboutALog, EndingItAnswersNo) {
    WxDialogs dialogs(parent);
    // The preset is Yes here as well, so the expected No has to come from ending the question.
    OnQuestion on(dialogs, [&](QuestionDialog&) { dialogs.end_question(); });
    EXPECT_FALSE(dialogs.ask_yes_no("No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\nx.log", Answer::yes));
    EXPECT_TRUE(on.acted());
    dialogs.end_question();  // none open: nothing happens
}

TEST(RealDialogs, TheStopQuestionIsAModalYesNoQuestionWithYesTheDefault) {
    wxFrame parent(nullptr, wxID_ANY, "behind");
    parent.Show();  // a hidden parent would be none
    WxDialogs dialogs(&parent);
    for (int button : {wxID_YES, wxID_NO}) {
        Answering hook([&](wxDialog* d) -> int {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            EXPECT_NE(box, nullptr);
            // Returning here avoids a null pointer and still closes an unexpected dialog, so the
            // test fails without hanging.
            if (!box) return wxID_CANCEL;
            EXPECT_EQ(box->GetTitle().utf8_string(), "Stop and exit?");
            EXPECT_EQ(box->GetMessage().utf8_string(), "Stop it?");
            long style = box->GetMessageDialogStyle();
            EXPECT_TRUE(style & wxYES_NO);
            // Yes is the default of a message dialog unless wxNO_DEFAULT is set, so the missing
            // flag is what proves the default.
            EXPECT_FALSE(style & wxNO_DEFAULT);
            EXPECT_FALSE(style & wxCANCEL);
            EXPECT_TRUE(style & wxICON_QUESTION);
            EXPECT_EQ(box->GetParent(), &parent);
            return button;
        });
        EXPECT_EQ(dialogs.ask_to_stop("Stop it?"), button == wxID_YES);
        EXPECT_EQ(hook.shown, 1);
    }
}

// The menu of a button, as the track file button opens it: picked with the
// keyboard, or dismissed.
TEST(RealDialogs, TheMenuGivesTheItemPickedOrNothing) {
    wxFrame parent(nullptr, wxID_ANY, "behind", wxDefaultPosition, wxSize(300, 200));
    wxButton* button = new wxButton(&parent, wxID_ANY, "Strecke ...", wxPoint(20, 20), wxSize(100, 20));
    parent.Show();
    ASSERT_TRUE(wait_until([&] { return button->IsShownOnScreen(); }));
    settle(200);
    WxDialogs dialogs(&parent);
    // The first Down selects the first entry and each further one moves on by one, while results
    // count from 0: Down, Down, Return gives 1. Escape must give no value, which differs from
    // index 0.
    const struct Case {
        std::vector<int> keys;
        std::optional<std::size_t> picked;
    } cases[] = {
        {{WXK_DOWN, WXK_RETURN}, 0},
        {{WXK_DOWN, WXK_DOWN, WXK_RETURN}, 1},
        {{WXK_ESCAPE}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The key counts are 2, 3 and 1, so the number in a failure message identifies the case.
        SCOPED_TRACE(c.keys.size());
        wxTimer keys;
        // pick() does not return while the menu is open, so the keys have to come from a timer.
        // The 400 ms delay leaves the menu time to open first.
        keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxUIActionSimulator sim;
            for (int key : c.keys) {
                sim.Char(key);
                settle(50);
            }
        });
        keys.StartOnce(400);
        EXPECT_EQ(dialogs.pick(*button, {"&Andere Strecke ...", "&Keine Strecke"}), c.picked);
        settle(100);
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
    // The cancelled dialog must give an empty result, which a caller can tell apart from a choice.
    EXPECT_FALSE(dialogs.open_files("Open NMEA-Logs ...", "NMEA-Logs (*.bin)|*.bin|All files (*.*)|*.*"));
    EXPECT_EQ(hook.shown, 1);
}

}  // namespace
}  // namespace plenvix::test
