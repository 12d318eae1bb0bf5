#include "app/gui/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <wx/display.h>

#include "app/gui/banner.h"
#include "app/gui/wx_dialogs.h"

namespace plenvix {

MainFrame::MainFrame(const std::string& Programm_Version, const std::string& Banner, const PanelSetup& setup)
    // 96-DPI units, as the panel's controls: scaled to the primary display.
    : wxFrame(nullptr, wxID_ANY, to_wx(Programm_Version), FromDIP(wxPoint(200, 100), nullptr),
              FromDIP(wxSize(800, 700), nullptr), wxDEFAULT_FRAME_STYLE) {
#ifdef __WXMSW__
    SetIcon(wxIcon("appicon"));  // the program file's own icon, from its resources
#endif
    panel = new Converter_GUI(this, Banner, setup);
    // At the published size the log has its published place; a larger or
    // smaller frame gives the difference to the log alone.
    panel->log_follows_frame(GetClientSize());
    SetMinClientSize(GetClientSize() - FromDIP(wxSize(0, 380 - Converter_GUI::least_log_height)));
    const int display = wxDisplay::GetFromWindow(this);
    fit_into(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea());
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::on_close, this);
}

void MainFrame::fit_into(const wxRect& area) {
    wxRect r = GetRect();
    const wxSize least = GetMinSize();
    // Shorter (narrower) first, so that no control moves; moved only where
    // even the least size would not fit where it is.
    if (r.GetBottom() > area.GetBottom()) r.height = std::max(area.GetBottom() + 1 - r.y, least.y);
    if (r.GetRight() > area.GetRight()) r.width = std::max(area.GetRight() + 1 - r.x, least.x);
    if (r.GetBottom() > area.GetBottom()) r.y = std::max(area.y, area.GetBottom() + 1 - r.height);
    if (r.GetRight() > area.GetRight()) r.x = std::max(area.x, area.GetRight() + 1 - r.width);
    if (r != GetRect()) SetSize(r);
}

void MainFrame::on_close(wxCloseEvent& e) {
    // Destroying the window under a running command would pull the log from
    // under it: the command stops first, as with Exit.
    if (panel->busy()) {
        panel->end_when_stopped();
        return;
    }
    e.Skip();
}

MainFrame* create_main_window(const std::vector<std::string>& argv, const PanelSetup& setup) {
    std::string version = Programm_Version(argv.empty() ? std::string() : argv[0]);
    auto* frame = new MainFrame(version, make_Banner(version), setup);
    if (argv.size() > 1) {
        std::vector<std::string> paths;
        for (std::size_t k = 1; k < argv.size(); ++k) {
            std::error_code ec;
            paths.push_back(std::filesystem::absolute(std::filesystem::u8path(argv[k]), ec).u8string());
        }
        frame->panel->adopt_files(paths);
    }
    frame->Show();
    return frame;
}

void end_process_now(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace plenvix
