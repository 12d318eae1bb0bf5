// log_follows: builds the window as the program does, writes lines into its
// log as a command does, and checks that the view follows the newest line
// only while it is at the end: scrolled up, it stays; scrolled back to the
// end, it follows again. Prints the lines it saw at the top; exits 1 when the
// view did not do so.
#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/gui/seams.h"
#include "app/gui/window_host.h"
#include "no_answers.h"

namespace {

using plenvix::probe::NoBrowser;
using plenvix::probe::NoDialogs;

void settle(int ms) {
    for (int k = 0; k < ms / 10; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

class FollowsApp : public wxApp {
public:
    bool OnInit() override {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        plenvix::PanelSetup setup{dialogs_, browser_, [](int status) { std::_Exit(status); }, false};
        frame_ = plenvix::create_main_window({"plenvix-converter"}, setup);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { std::_Exit(check() ? 0 : 1); });
        timer_.StartOnce(1000);
        return true;
    }

private:
    wxTextCtrl& log() const { return *frame_->panel->logger; }
    long row_at(bool top) const {
        const wxSize size = log().GetClientSize();
        long col = 0, row = -1;
        log().HitTest(wxPoint(4, top ? 4 : size.y - 6), &col, &row);
        return row;
    }
    long last_row() const {
        long x = 0, y = 0;
        log().PositionToXY(log().GetLastPosition(), &x, &y);
        return y;
    }
    void write_lines(plenvix::WindowHost& host, int from, int count) {
        for (int k = from; k < from + count; ++k) {
            host.write("line " + std::to_string(k) + "\n");
            settle(10);
        }
        settle(200);
    }
    bool expect(bool ok, const char* what) {
        std::printf("%s %s (top %ld, bottom %ld, last %ld)\n", ok ? "ok:  " : "FAIL:", what, row_at(true),
                    row_at(false), last_row());
        return ok;
    }
    bool check() {
        plenvix::WindowHost host(log(), dialogs_);
        bool ok = true;
        write_lines(host, 0, 120);
        ok &= expect(row_at(false) >= last_row() - 1, "at the end, the newest line shows");
        // As the user scrolls up with the scroll bar.
        log().ShowPosition(log().XYToPosition(0, last_row() / 5));
        settle(200);
        const long top = row_at(true);
        ok &= expect(top > 0 && row_at(false) < last_row() - 10, "scrolled up");
        write_lines(host, 120, 40);
        ok &= expect(row_at(true) == top, "scrolled up, the view stays while lines come in");
        log().ShowPosition(log().GetLastPosition());
        settle(200);
        write_lines(host, 160, 40);
        ok &= expect(row_at(false) >= last_row() - 1 && row_at(true) > top + 100, "back at the end, it follows");
        std::fflush(stdout);
        return ok;
    }

    NoDialogs dialogs_;
    NoBrowser browser_;
    plenvix::MainFrame* frame_ = nullptr;
    wxTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new FollowsApp);
    return wxEntry(argc, argv);
}
