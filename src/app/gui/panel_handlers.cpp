// What the panel's controls do.
#include <wx/app.h>

#include <filesystem>
#include <utility>

#include "app/core/compress.h"
#include "laps/lap_gates.h"
#include "app/core/open_outputs.h"
#include "app/core/readable_files.h"
#include "app/core/run.h"
#include "app/gui/converter_panel.h"
#include "app/gui/wx_dialogs.h"
#include "common/interrupted.h"

namespace plenvix {
namespace {

const char* const nmea_title = "Open NMEA-Logs ...";
const char* const nmea_filters =
    "NMEA-Logs (*.bin)|*.bin|NMEA-Logs (*.log)|*.log|NMEA-Logs (*.nma)|*.nma|NMEA-Logs (*.nmea)|*.nmea|"
    "All files (*.*)|*.*";
const char* const zip_title = "Which KML-Files should be converted ...";
const char* const zip_filters = "KML (*.kml)|*.kml|IGO -> zip|*.bin|All files (*.*)|*.*";
const char* const track_title = "Track file for the laps ...";
const char* const track_filters = "Track files (*.txt)|*.txt|All files (*.*)|*.*";
const char* const other_track = "&Andere Strecke ...";
const char* const no_track = "&Keine Strecke: Start/Ziel finden";
const char* const no_track_tip = "Keine Strecke: Start/Ziel wird auf der Fahrt gefunden";
constexpr int track_label_width = 120;  // 96-DPI units, up to the frame's edge

// `name` whole where it fits in `width` pixels of `w`'s font, else its
// beginning and end around an ellipsis.
wxString fitted(const wxWindow& w, const wxString& name, int width) {
    if (w.GetTextExtent(name).x <= width) return name;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    for (std::size_t keep = name.length(); keep > 0; --keep) {
        const std::size_t end = keep / 2, start = keep - end;
        const wxString shown = name.Left(start) + ellipsis + name.Right(end);
        if (w.GetTextExtent(shown).x <= width) return shown;
    }
    return ellipsis;
}

const char* const stop_run =
    "Logs are being converted.\n"
    "Stop the conversion and exit? The file being written is removed; finished outputs stay.";
const char* const stop_compression = "Files are being compressed.\nStop the compression and exit?";

}  // namespace

void Converter_GUI::bind_handlers() {
    for (wxCheckBox* box : kml_boxes()) box->Bind(wxEVT_CHECKBOX, &Converter_GUI::click_KML, this);
    GPX->Bind(wxEVT_CHECKBOX, &Converter_GUI::click_GPX, this);
    Choose_Button->Bind(wxEVT_BUTTON, &Converter_GUI::Choose_Files_click, this);
    Berechnen_Button->Bind(wxEVT_BUTTON, &Converter_GUI::Run_Script_Click, this);
    Zip_Button->Bind(wxEVT_BUTTON, &Converter_GUI::KML_2_KMZ, this);
    track_button->Bind(wxEVT_BUTTON, &Converter_GUI::choose_track, this);
    track_button->SetToolTip(no_track_tip);
    Exit_Button->Bind(wxEVT_BUTTON, &Converter_GUI::Exit, this);
    // Handled here, so the toolkit doesn't open the browser a second time.
    link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& e) { browser_.open(e.GetURL().utf8_string()); });
}

ViewChoice Converter_GUI::view_choice() const {
    ViewChoice c;
    c.Hoehe = Hoehe->GetValue();
    c.Hoehe_Option = Hoehe_Option->GetValue().utf8_string();
    c.Gesch = Gesch->GetValue();
    c.Besch = Besch->GetValue();
    c.Details = Details->GetValue();
    c.KML_Variant = KML_Variant->GetValue().utf8_string();
    c.GPX = GPX->GetValue();
    for (const auto& [view, box] : opt_in_boxes_) c.choose(view, box->GetValue());
    return c;
}

// The boxes that GPX clears: those of the KML calculations, the opt-in ones
// too (the report goes with GPX).
std::vector<wxCheckBox*> Converter_GUI::kml_boxes() const {
    std::vector<wxCheckBox*> out = {Hoehe, Gesch, Besch, Details};
    for (const auto& [view, box] : opt_in_boxes_) {
        if (view_of(view).calculation) out.push_back(box);
    }
    return out;
}

// Setting a box from here is no click: it runs no handler.
void Converter_GUI::click_KML(wxCommandEvent&) { GPX->SetValue(false); }

void Converter_GUI::click_GPX(wxCommandEvent&) {
    for (wxCheckBox* box : kml_boxes()) box->SetValue(false);
}

void Converter_GUI::command(const std::function<void()>& body, wxWindow* starter, const char* stop_question) {
    // The pump keeps the buttons live during a command; a second command
    // inside the first would share its log line and its working directory.
    if (busy_) return;
    struct Busy {
        Converter_GUI& p;
        explicit Busy(Converter_GUI& panel) : p(panel) { set(true); }
        ~Busy() { set(false); }
        void set(bool on) {
            p.busy_ = on;
            for (wxButton* b : {p.Choose_Button, p.Berechnen_Button, p.Zip_Button}) b->Enable(!on);
        }
    };
    stop_question_ = stop_question;
    {
        Busy busy(*this);
        host_->go_on();
        try {
            body();
        } catch (const Interrupted&) {
            // Stopped for Exit or the close box: the log's last line says so.
        }
    }
    stop_question_ = nullptr;
    if (end_after_command_) {
        end_now();
        return;
    }
    // Not Exit, the one button left enabled meanwhile: the next Return
    // must not quit.
    if (starter) starter->SetFocus();
}

bool Converter_GUI::adopt_files(const std::vector<std::string>& paths) {
    if (busy_) return false;
    adopt_readable_files(Files, paths, *log_);
    return true;
}

void Converter_GUI::choose_files() {
    if (auto paths = dialogs_.open_files(nmea_title, nmea_filters)) adopt_readable_files(Files, *paths, *log_);
}

void Converter_GUI::Choose_Files_click(wxCommandEvent&) {
    command([this] { choose_files(); }, Choose_Button);
}

void Converter_GUI::Run_Script_Click(wxCommandEvent&) {
    command([this] {
        const ViewChoice chosen = view_choice();
        const std::string choice = choice_string(chosen);
        Reading reading;
        reading.all_talkers = all_talkers_box->GetValue();
        reading.precise_lean = precise_lean_box->GetValue();
        reading.laps = track_;
        if (Files.empty()) choose_files();
        Outputs written;
        KML_Erstellen(choice, Files, *log_, reading, {}, nullptr, &written, {}, chosen.chosen(Builder::report));
        if (open_outputs_box->GetValue()) open_outputs(written, *log_);
    }, Berechnen_Button, stop_run);
}

void Converter_GUI::KML_2_KMZ(wxCommandEvent&) {
    command([this] {
        auto paths = dialogs_.open_files(zip_title, zip_filters);
        if (!paths) return;
        Outputs written;
        Files_for_kml2kmz(*paths, *log_, &written);
        if (open_outputs_box->GetValue()) open_outputs(written, *log_);
    }, Zip_Button, stop_compression);
}

// A track file for the laps: its lines serve every later run, and the box
// "Runden" is ticked; one that can't be read leaves the lines as they were.
// With a track in use the button first offers another or none.
void Converter_GUI::choose_track(wxCommandEvent&) {
    command([this] {
        if (track_.finish) {
            const auto picked = dialogs_.pick(*track_button, {other_track, no_track});
            if (!picked) return;
            if (*picked == 1) {
                use_track({}, "");
                log_->apart("Strecke: keine, Start/Ziel wird auf der Fahrt gefunden");
                return;
            }
        }
        auto paths = dialogs_.open_files(track_title, track_filters);
        if (!paths || paths->empty()) return;
        LapLines lines;
        try {
            lines = read_track_file(std::filesystem::u8path(paths->front()));
            lines.track_file = std::filesystem::u8path(paths->front()).filename().u8string();
        } catch (const std::exception& e) {
            log_->error(std::string("Error: ") + e.what());
            return;
        }
        use_track(std::move(lines), paths->front());
        log_->apart("Strecke: " + track_.track_file);
        laps_box->SetValue(true);
        GPX->SetValue(false);
    }, track_button);
}

void Converter_GUI::use_track(LapLines track, const std::string& file) {
    track_ = std::move(track);
    track_label->SetLabelText(fitted(*track_label, to_wx(track_.track_file), FromDIP(track_label_width)));
    track_label->SetSize(track_label->GetBestSize());
    track_button->SetToolTip(track_.finish ? to_wx("Strecke: " + file) : wxString(no_track_tip));
}

void Converter_GUI::Exit(wxCommandEvent&) { end_when_stopped(); }

void Converter_GUI::end_when_stopped() {
    if (!busy_) {
        end_now();
        return;
    }
    if (end_after_command_ || asking_to_stop_) return;  // already on its way out, or being asked
    if (host_->asking()) {
        // The question about a log is open: it is answered No, then the run stops.
        dialogs_.end_question();
    } else if (stop_question_) {
        asking_to_stop_ = true;
        const bool stop = dialogs_.ask_to_stop(stop_question_);
        asking_to_stop_ = false;
        if (!stop) return;  // the command goes on
    }
    end_after_command_ = true;
    host_->stop();
}

void Converter_GUI::end_now() {
    wxWindow* top = wxGetTopLevelParent(this);
    if (top) top->Hide();
    if (wxTheApp) wxTheApp->ExitMainLoop();
    end_process_(0);
}

}  // namespace plenvix
