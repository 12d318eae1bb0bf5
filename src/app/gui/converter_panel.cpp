// The panel's controls, created in a fixed order at fixed places: no sizers,
// so resizing the frame moves nothing.
#include "app/gui/converter_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <wx/font.h>
#include <wx/generic/hyperlink.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/core/run.h"
#include "app/gui/compact_combo.h"
#include "app/gui/file_drop.h"
#include "app/gui/panel_style.h"
#include "app/gui/wx_dialogs.h"
#include "build_settings.h"

namespace plenvix {
namespace {

const wxSize default_size = wxDefaultSize;
const char* const more_options_title = "More options";
// The box's label with its Alt letter: "l" (the other letters are taken).
const char* const precise_lean_mnemonic = "Detailspur: Schr\xC3\xA4g&lage aus Kurs";
const char* const precise_lean_tip =
    "Auch die Detailspur (Punkte, Farben) nimmt Schr\xC3\xA4glage und G aus Geschwindigkeit und Kurs "
    "statt aus dem Kurvenradius durch drei Fixes; Statistik, Profil, Runden und Bericht tun das immer";

// A length in one display's pixels in another's, by way of the 96-DPI unit:
// moving back and forth between displays never lets a control drift.
int rescaled(int v, int from_dpi, int to_dpi) {
    if (v == wxDefaultCoord) return v;
    const long dip = std::lround(v * 96.0 / from_dpi);
    return static_cast<int>(std::lround(dip * to_dpi / 96.0));
}

template <std::size_t N>
wxArrayString items(const std::string_view (&texts)[N]) {
    wxArrayString out;
    for (std::string_view t : texts) out.Add(to_wx(std::string(t)));
    return out;
}

// The places of the opt-in views' boxes, in the order they are made, and
// the members that hold them.
struct OptInPlace {
    Builder view;
    wxCheckBox* Converter_GUI::*box;
    int x, y;
};
const OptInPlace opt_in_places[] = {
    {Builder::summary, &Converter_GUI::summary_box, 370, 70},
    {Builder::profile, &Converter_GUI::profile_box, 370, 95},
    {Builder::laps, &Converter_GUI::laps_box, 470, 70},
    {Builder::report, &Converter_GUI::report_box, 470, 95},
};

}  // namespace

Converter_GUI::Converter_GUI(wxWindow* parent, const std::string& Banner, const PanelSetup& setup)
    : wxPanel(parent, wxID_ANY),
      dialogs_(setup.dialogs),
      browser_(setup.browser),
      end_process_(setup.end_process),
      output_timer_(this) {
    create_controls(Banner);
    if (setup.capture_output) {
        host_->capture_output();
        // Output printed while no command runs shows up too.
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { host_->drain_output(); });
        output_timer_.Start(200);
    }
    bind_handlers();
    // Moved to a display of another scale: the toolkit rescales the frame and
    // the fonts, but controls without sizers stay where they were.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
        const wxSize from = e.GetOldDPI(), to = e.GetNewDPI();
        for (wxWindow* w : GetChildren()) {
            const wxRect r = w->GetRect();
            w->SetSize(rescaled(r.x, from.x, to.x), rescaled(r.y, from.y, to.y), rescaled(r.width, from.x, to.x),
                       rescaled(r.height, from.y, to.y));
        }
        e.Skip();
    });
    SetDropTarget(new FileDrop([this](const std::vector<std::string>& p) { return adopt_files(p); }));
    logger->SetDropTarget(new FileDrop([this](const std::vector<std::string>& p) { return adopt_files(p); }));
}

Converter_GUI::~Converter_GUI() { output_timer_.Stop(); }

void Converter_GUI::log_follows_frame(wxSize published) {
    const wxRect log_rect = logger->GetRect();
    log_margin_ = ToDIP(published) - ToDIP(wxSize(log_rect.GetRight() + 1, log_rect.GetBottom() + 1));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        const wxSize panel = ToDIP(GetClientSize());
        const wxPoint at = ToDIP(logger->GetPosition());
        // Never narrower than at the published size, never below a few lines.
        const wxSize log_size(std::max(panel.x - log_margin_.x - at.x, 780),
                              std::max(panel.y - log_margin_.y - at.y, least_log_height));
        logger->SetSize(FromDIP(log_size));
        e.Skip();
    });
}

void Converter_GUI::create_controls(const std::string& Banner) {
    style_panel(*this);
    create_log(Banner);
    create_kml_converter();
    create_additional_features();
    create_more_options();
    // In the row of Start and Exit: how far a command is.
    gauge = new wxGauge(this, wxID_ANY, 1, at(360, 245), dip(420, 20), wxGA_HORIZONTAL | wxGA_SMOOTH,
                        wxDefaultValidator, "gauge");
    host_->set_gauge(gauge);
    settle_labels_and_focus();
}

// Places and sizes in 96-DPI units, scaled to the display's: at 150 % the
// window keeps its shape (where the toolkit scales by itself, as GTK does,
// these change nothing).
wxPoint Converter_GUI::at(int x, int y) const { return FromDIP(wxPoint(x, y)); }
wxSize Converter_GUI::dip(int w, int h) const { return FromDIP(wxSize(w, h)); }

// The link, then the log with the banner, and the host that writes to it.
void Converter_GUI::create_log(const std::string& Banner) {
    link = new wxGenericHyperlinkCtrl(this, wxID_ANY, "Quorz's Plenvix Converter",
                               to_wx(std::string(settings::maker_url) + "/Tools/"), at(20, 15), dip(400, 30));
    link->SetFont(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_TELETYPE).Bold()));
    link->SetNormalColour(wxColour(0, 0, 0));

    logger = new wxTextCtrl(this, wxID_ANY, to_wx(Banner), at(5, 280), dip(780, 380), wxTE_MULTILINE,
                            wxDefaultValidator, "logger");
    logger->SetFont(wxFont(wxFontInfo(8).FaceName("Courier New")));
    logger->AppendText("\n");
    logger->SetEditable(false);
    host_ = std::make_unique<WindowHost>(*logger, dialogs_);
    log_ = std::make_unique<Log>(*host_);
}

void Converter_GUI::create_kml_converter() {
    new wxStaticBox(this, wxID_ANY, "KML Converter", at(10, 50), dip(180, 225));
    Choose_Button = new wxButton(this, wxID_ANY, "&Choose files", at(20, 70), dip(160, 20));
    new wxStaticText(this, wxID_ANY, "KML Options:", at(20, 100));
    Hoehe = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("&H\xC3\xB6he: "), at(20, 120), default_size, 0,
                           wxDefaultValidator, "Hoehe");
    Hoehe_Option = new wxComboBox(this, wxID_ANY, "Boden", at(100, 117), dip(70, -1), items(altitude_options),
                                  wxCB_DROPDOWN, wxDefaultValidator, "Hoehe_Option");
    make_compact(*Hoehe_Option);
    Gesch = new wxCheckBox(this, wxID_ANY, "&Geschwindigkeit", at(20, 140), default_size, 0, wxDefaultValidator,
                           "Gesch");
    Besch = new wxCheckBox(this, wxID_ANY, "&Beschleunigung", at(20, 160), default_size, 0, wxDefaultValidator,
                           "Besch");
    Details = new wxCheckBox(this, wxID_ANY, "", at(20, 180), default_size, 0, wxDefaultValidator, "Details");
    Details->SetValue(true);
    KML_Variant = new wxComboBox(this, wxID_ANY, "Speed_Speed", at(40, 177), dip(130, -1), items(KML_Variant_List),
                                 wxCB_DROPDOWN, wxDefaultValidator, "KML_Variant");
    make_compact(*KML_Variant);
    new wxStaticText(this, wxID_ANY, "GPX:", at(20, 205));
    GPX = new wxCheckBox(this, wxID_ANY, "G&PX", at(20, 225), default_size, 0, wxDefaultValidator, "GPX");
    Berechnen_Button = new wxButton(this, wxID_ANY, "&Start", at(20, 245), dip(130, 20), 0,
                                    wxDefaultValidator, "Berechnen_Button");
    Berechnen_Button->SetBackgroundColour(wxColour(150, 255, 150));
}

void Converter_GUI::create_additional_features() {
    new wxStaticBox(this, wxID_ANY, "Additional features", at(200, 50), dip(150, 120));
    new wxStaticText(this, wxID_ANY, "Compress files:", at(210, 95));
    new wxStaticText(this, wxID_ANY, "kml->kmz / bin->zip", at(210, 110));
    Zip_Button = new wxButton(this, wxID_ANY, "&Zip", at(210, 130), dip(130, 20));
    Exit_Button = new wxButton(this, wxID_ANY, "E&xit", at(210, 245), dip(130, 20), 0, wxDefaultValidator,
                               "Exit_Button");
    Exit_Button->SetBackgroundColour(wxColour(255, 200, 180));
}

// Right of "Additional features", as tall as it: what else a run draws (a
// grid of two columns: the opt-in views, labelled and named by the views
// table, and beside the laps their track file), how it reads the log, and
// what follows.
void Converter_GUI::create_more_options() {
    new wxStaticBox(this, wxID_ANY, more_options_title, at(360, 50), dip(420, 160));
    for (const OptInPlace& place : opt_in_places) {
        const View& view = view_of(place.view);
        wxCheckBox* box = new wxCheckBox(this, wxID_ANY, to_wx(std::string(view.box_label)), at(place.x, place.y),
                                         default_size, 0, wxDefaultValidator, to_wx(std::string(view.name)));
        this->*place.box = box;
        opt_in_boxes_.push_back({place.view, box});
        if (place.view == Builder::laps) {
            track_button = new wxButton(this, wxID_ANY, "Strec&ke ...", at(550, 67), dip(100, 20), 0,
                                        wxDefaultValidator, "track_button");
            // Up to the frame's right edge, 120 wide: use_track fits the name in.
            track_label = new wxStaticText(this, wxID_ANY, "", at(655, 70), wxDefaultSize, 0, "track_label");
        }
    }
    precise_lean_box = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(precise_lean_mnemonic), at(370, 125),
                                      default_size, 0, wxDefaultValidator, "precise_lean_box");
    precise_lean_box->SetToolTip(wxString::FromUTF8(precise_lean_tip));
    all_talkers_box = new wxCheckBox(this, wxID_ANY, "&" + wxString::FromUTF8(all_talkers_label), at(370, 150),
                                     default_size, 0, wxDefaultValidator, "all_talkers_box");
    open_outputs_box = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("&Ergebnis \xC3\xB6" "ffnen"),
                                      at(370, 180), default_size, 0, wxDefaultValidator, "open_outputs_box");
}

void Converter_GUI::settle_labels_and_focus() {
    // A label is measured as it is made, before the toolkit has given it the
    // panel's font (see style_panel): measure it again once it has.
    CallAfter([this] {
        for (wxWindow* w : GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(w)) {
                label->InvalidateBestSize();
                label->SetSize(label->GetBestSize());
            }
        }
    });

    // Tab follows the screen, not the order above: each box top to bottom
    // and the boxes left to right, then the row of Start and Exit, then the log.
    wxWindow* const tab_order[] = {link,         Choose_Button,    Hoehe,           Hoehe_Option,     Gesch,
                                   Besch,        Details,          KML_Variant,     GPX,              Zip_Button,
                                   summary_box,  profile_box,      laps_box,        track_button,     report_box,
                                   precise_lean_box, all_talkers_box, open_outputs_box, Berechnen_Button,
                                   Exit_Button,  logger};
    for (std::size_t k = 1; k < std::size(tab_order); ++k) tab_order[k]->MoveAfterInTabOrder(tab_order[k - 1]);
    // Not the link, where Space opens a browser. Again once the frame is
    // shown: a toolkit that can't focus a hidden window gives the focus to
    // the first control in Tab order when the frame appears.
    Choose_Button->SetFocus();
    CallAfter([this] {
        if (wxWindow::FindFocus() == nullptr || wxWindow::FindFocus() == link) Choose_Button->SetFocus();
    });
}

}  // namespace plenvix
