// plenvix-converter: the window.
#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/display_check.h"
#include "app/gui/main_frame.h"
#include "app/gui/single_instance.h"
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
        instance_ = std::make_unique<plenvix::SingleInstance>();
        if (instance_->handed_over(full_paths())) {
            handed_over_ = true;
            return true;
        }
        // The process ends at once on Exit: the lock and the channel go first.
        auto end = [this](int status) {
            instance_.reset();
            plenvix::end_process_now(status);
        };
        plenvix::PanelSetup setup{dialogs_, browser_, end, true};
        auto* frame = plenvix::create_main_window(args_, setup);
        dialogs_.set_parent(frame);
        instance_->serve(frame);
        return true;
    }

    // A start whose files the running window took ends here, with success.
    int OnRun() override { return handed_over_ ? 0 : wxApp::OnRun(); }

private:
    // The files of the command line against the folder this start was made in.
    std::vector<std::string> full_paths() const {
        std::vector<std::string> paths;
        for (std::size_t k = 1; k < args_.size(); ++k) {
            std::error_code ec;
            paths.push_back(std::filesystem::absolute(std::filesystem::u8path(args_[k]), ec).u8string());
        }
        return paths;
    }

    std::vector<std::string> args_;
    plenvix::WxDialogs dialogs_;
    plenvix::WxBrowser browser_;
    std::unique_ptr<plenvix::SingleInstance> instance_;
    bool handed_over_ = false;
};

}  // namespace

// Our own main: the arguments stay the bytes the system gave (on Windows
// the wide command line in UTF-8).
int main(int argc, char** argv) {
    plenvix::send_toolkit_diagnostics_aside();
    std::vector<std::string> args = plenvix::program_arguments(argc, argv);
    std::string no_display = plenvix::open_display();
    if (!no_display.empty()) {
        std::fprintf(stderr, "%s\n", no_display.c_str());
        return 1;
    }
    wxApp::SetInstance(new ConverterApp(std::move(args)));
    return wxEntry(argc, argv);
}
