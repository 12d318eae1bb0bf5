#pragma once
// The panel Converter_GUI: the controls at their fixed places, the handlers
// that turn them into commands, and the log that every command writes to.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/core/files.h"
#include "app/core/log.h"
#include "app/core/choice.h"
#include "app/gui/seams.h"
#include "app/gui/window_host.h"
#include "common/lap_lines.h"

namespace plenvix {

// Ends the process with a status, at once.
using EndProcess = std::function<void(int)>;

struct PanelSetup {
    Dialogs& dialogs;
    Browser& browser;
    EndProcess end_process;
    bool capture_output;  // standard output and error into the log
};

class Converter_GUI : public wxPanel {
public:
    Converter_GUI(wxWindow* parent, const std::string& Banner, const PanelSetup& setup);
    ~Converter_GUI() override;

    // Makes `paths` the file list and lists it; false while a command runs.
    bool adopt_files(const std::vector<std::string>& paths);
    const FileList& files() const { return Files; }
    ViewChoice view_choice() const;
    bool busy() const { return busy_; }
    // The log grows and shrinks with the panel, from its place at the
    // panel size `published` on; every other control keeps its place.
    void log_follows_frame(wxSize published);
    static constexpr int least_log_height = 100;  // 96-DPI units
    // Exit's last step: hide, end the event loop, end the process.
    void end_now();
    // Exit or the close box: at once when idle; during a run or a
    // compression, if the user agrees to stop it, once it has stopped at its
    // next pump as interrupted. An open question about a log is answered No
    // first.
    void end_when_stopped();

    // The generic link: the native one of GTK ignores the link colour.
    wxGenericHyperlinkCtrl* link;
    wxTextCtrl* logger;
    wxButton* Choose_Button;
    wxCheckBox* Hoehe;
    wxComboBox* Hoehe_Option;
    wxCheckBox* Gesch;
    wxCheckBox* Besch;
    wxCheckBox* Details;
    wxComboBox* KML_Variant;
    wxCheckBox* GPX;
    wxButton* Berechnen_Button;
    wxButton* Zip_Button;
    wxButton* Exit_Button;
    wxGauge* gauge;
    // The frame "More options" right of "Additional features": the trip
    // summary and the profile track, KML calculations like the boxes on the
    // left;
    wxCheckBox* summary_box;
    wxCheckBox* profile_box;
    // The laps, through the line found on a circuit or those of a track
    // file the button beside it chooses; once one is chosen, the button
    // offers another or none (the line found again). The label right of it
    // names the track file in use, empty without one; the button's tooltip
    // gives its full path.
    wxCheckBox* laps_box;
    wxButton* track_button;
    wxStaticText* track_label;
    // The reading of every talker (GN, GL, ...) for the next run; off at start.
    wxCheckBox* all_talkers_box;
    // Lean angle and G from speed and course for the next run; off at start.
    wxCheckBox* precise_lean_box;
    // The ride report of each log for the next run; off at start.
    wxCheckBox* report_box;
    // Opens what the next Start or Zip writes with the desktop's program
    // for its type; off at start.
    wxCheckBox* open_outputs_box;

private:
    void create_controls(const std::string& Banner);
    void create_log(const std::string& Banner);
    void create_kml_converter();
    void create_additional_features();
    void create_more_options();
    void settle_labels_and_focus();
    wxPoint at(int x, int y) const;
    wxSize dip(int w, int h) const;
    void bind_handlers();
    std::vector<wxCheckBox*> kml_boxes() const;

    void click_KML(wxCommandEvent&);
    void click_GPX(wxCommandEvent&);
    void Choose_Files_click(wxCommandEvent&);
    void Run_Script_Click(wxCommandEvent&);
    void KML_2_KMZ(wxCommandEvent&);
    void choose_track(wxCommandEvent&);
    // Makes `track` the lines of later runs (read from `file`, or none) and
    // shows it.
    void use_track(LapLines track, const std::string& file);
    void Exit(wxCommandEvent&);

    void choose_files();
    // Runs one command; the command buttons do nothing until it is over,
    // then the focus goes back to `starter`. With `stop_question`, Exit and
    // the close box ask with it before they stop the command.
    void command(const std::function<void()>& body, wxWindow* starter, const char* stop_question = nullptr);

    Dialogs& dialogs_;
    Browser& browser_;
    EndProcess end_process_;
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<Log> log_;
    FileList Files;
    LapLines track_;  // no start/finish line: found on the circuit
    // The boxes of the views table's opt-in views, by the builder of each.
    std::vector<std::pair<Builder, wxCheckBox*>> opt_in_boxes_;
    bool busy_ = false;
    bool end_after_command_ = false;
    wxSize log_margin_;  // 96-DPI units: the panel's size beyond the log's corner
    const char* stop_question_ = nullptr;  // of the running command
    bool asking_to_stop_ = false;
    wxTimer output_timer_;
};

}  // namespace plenvix
