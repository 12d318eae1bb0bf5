#pragma once
// The one window: a frame that the panel Converter_GUI fills.
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/gui/converter_panel.h"

namespace plenvix {

class MainFrame : public wxFrame {
public:
    MainFrame(const std::string& Programm_Version, const std::string& Banner, const PanelSetup& setup);
    Converter_GUI* panel;
    // Makes the frame fit `area` (a display's work area, without the task
    // bar): shorter and narrower down to its least size, moved only if even
    // that doesn't fit where it is.
    void fit_into(const wxRect& area);

private:
    void on_close(wxCloseEvent& e);
};

// Start-up after the toolkit is running: title and banner from argv[0], the
// frame and its panel, the files of the command line (full paths against the
// directory the program was started in), the frame shown.
MainFrame* create_main_window(const std::vector<std::string>& argv, const PanelSetup& setup);

// Ends the process with `status` at once, whatever is still running.
void end_process_now(int status);

}  // namespace plenvix
