// plenvix-converter: the window.
#include <wx/app.h>
#include <wx/log.h>

#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/gui/toolkit_diagnostics.h"
#include "app/gui/wx_dialogs.h"
#include "platform/arguments.h"

namespace {

class ConverterApp : public wxApp {
public:
    explicit ConverterApp(std::vector<std::string> args) : args_(std::move(args)) {}

    bool OnInit() override {
        // Toolkit messages go to standard error, which the log shows.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        plenvix::PanelSetup setup{dialogs_, browser_, plenvix::end_process_now, true};
        auto* frame = plenvix::create_main_window(args_, setup);
        dialogs_.set_parent(frame);
        return true;
    }

private:
    std::vector<std::string> args_;
    plenvix::WxDialogs dialogs_;
    plenvix::WxBrowser browser_;
};

}  // namespace

// Our own main: the arguments stay the bytes the system gave (on Windows
// the wide command line in UTF-8).
int main(int argc, char** argv) {
    plenvix::send_toolkit_diagnostics_aside();
    wxApp::SetInstance(new ConverterApp(plenvix::program_arguments(argc, argv)));
    return wxEntry(argc, argv);
}
