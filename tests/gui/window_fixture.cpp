/*
 * Drives a real main window inside the test process: start builds it with scripted dialogs and a
 * recorded exit status, click and press run its handlers, and log_text shows the outcome. Call
 * start first, since log_text reads through panel.
 */
#include "window_fixture.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>

#include "app/gui/banner.h"

namespace plenvix::test {

void settle(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // With true, a call made while a yield is already running returns quietly instead of
        // asserting.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

bool wait_until(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void WindowTest::start(std::vector<std::string> argv, bool capture) {
    PanelSetup setup{dialogs, browser, [this](int status) { ended.push_back(status); }, capture};
    frame = create_main_window(argv, setup);
    panel = frame->panel;
    banner_size = make_Banner(Programm_Version(argv[0])).size() + 1;
    settle(30);
}

void WindowTest::TearDown() {
    // Null is fine here, for a test that deleted its window itself.
    delete frame;
    settle(10);
    ScratchDir::TearDown();
}

std::string WindowTest::log_text() const { return panel->logger->GetValue().utf8_string(); }

std::string WindowTest::log_after_banner() const {
    std::string all = log_text();
    return all.size() >= banner_size ? all.substr(banner_size) : std::string();
}

void WindowTest::click(wxCheckBox* box) {
    // SetValue sends no event, so one is built by hand below.
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(e);
}

void WindowTest::press(wxButton* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    // The handler runs inside this call, before press returns.
    button->ProcessWindowEvent(e);
}

}  // namespace plenvix::test
