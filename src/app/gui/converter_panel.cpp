// The panel's controls, created in a fixed order at fixed places: no sizers,
// so resizing the frame moves nothing.
#include "app/gui/converter_panel.h"

#include <wx/font.h>
#include <wx/generic/hyperlink.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/core/run.h"
#include "app/gui/compact_combo.h"
#include "app/gui/file_drop.h"
#include "app/gui/wx_dialogs.h"
#include "build_settings.h"

namespace plenvix {
namespace {

const wxSize default_size = wxDefaultSize;

wxArrayString items(std::initializer_list<const char*> texts) {
    wxArrayString out;
    for (const char* t : texts) out.Add(t);
    return out;
}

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
    SetDropTarget(new FileDrop([this](const std::vector<std::string>& p) { return adopt_files(p); }));
    logger->SetDropTarget(new FileDrop([this](const std::vector<std::string>& p) { return adopt_files(p); }));
}

Converter_GUI::~Converter_GUI() { output_timer_.Stop(); }

void Converter_GUI::create_controls(const std::string& Banner) {
    link = new wxGenericHyperlinkCtrl(this, wxID_ANY, "Quorz's Plenvix Converter",
                               to_wx(std::string(settings::maker_url) + "/Tools/"), wxPoint(20, 15), wxSize(400, 30));
    link->SetFont(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_TELETYPE).Bold()));
    link->SetNormalColour(wxColour(0, 0, 0));

    logger = new wxTextCtrl(this, wxID_ANY, to_wx(Banner), wxPoint(5, 280), wxSize(780, 380), wxTE_MULTILINE,
                            wxDefaultValidator, "logger");
    logger->SetFont(wxFont(wxFontInfo(8).FaceName("Courier New")));
    logger->AppendText("\n");
    logger->SetEditable(false);
    host_ = std::make_unique<WindowHost>(*logger, dialogs_);
    log_ = std::make_unique<Log>(*host_);

    new wxStaticBox(this, wxID_ANY, "KML Converter", wxPoint(10, 50), wxSize(180, 225));
    Choose_Button = new wxButton(this, wxID_ANY, "Choose files", wxPoint(20, 70), wxSize(160, 20));
    new wxStaticText(this, wxID_ANY, "KML Options:", wxPoint(20, 100));
    Hoehe = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("H\xC3\xB6he: "), wxPoint(20, 120), default_size, 0,
                           wxDefaultValidator, "Hoehe");
    Hoehe_Option = new wxComboBox(this, wxID_ANY, "Boden", wxPoint(100, 117), wxSize(70, -1),
                                  items({"Boden", "relativ", "absolut"}), wxCB_DROPDOWN, wxDefaultValidator,
                                  "Hoehe_Option");
    make_compact(*Hoehe_Option);
    Gesch = new wxCheckBox(this, wxID_ANY, "Geschwindigkeit", wxPoint(20, 140), default_size, 0, wxDefaultValidator,
                           "Gesch");
    Besch = new wxCheckBox(this, wxID_ANY, "Beschleunigung", wxPoint(20, 160), default_size, 0, wxDefaultValidator,
                           "Besch");
    Details = new wxCheckBox(this, wxID_ANY, "", wxPoint(20, 180), default_size, 0, wxDefaultValidator, "Details");
    Details->SetValue(true);
    KML_Variant = new wxComboBox(this, wxID_ANY, "Speed_Speed", wxPoint(40, 177), wxSize(130, -1),
                                 items({"Speed_Speed", "Speed_G-Force", "Hoehe_Speed", "Hoehe_G-Force"}),
                                 wxCB_DROPDOWN, wxDefaultValidator, "KML_Variant");
    make_compact(*KML_Variant);
    new wxStaticText(this, wxID_ANY, "GPX:", wxPoint(20, 205));
    GPX = new wxCheckBox(this, wxID_ANY, "GPX", wxPoint(20, 225), default_size, 0, wxDefaultValidator, "GPX");
    Berechnen_Button = new wxButton(this, wxID_ANY, "Start", wxPoint(20, 245), wxSize(130, 20), 0,
                                    wxDefaultValidator, "Berechnen_Button");
    Berechnen_Button->SetBackgroundColour(wxColour(150, 255, 150));

    new wxStaticBox(this, wxID_ANY, "Additional features", wxPoint(200, 50), wxSize(150, 120));
    new wxStaticText(this, wxID_ANY, "Compress files:", wxPoint(210, 95));
    new wxStaticText(this, wxID_ANY, "kml->kmz / bin->zip", wxPoint(210, 110));
    Zip_Button = new wxButton(this, wxID_ANY, "Zip", wxPoint(210, 130), wxSize(130, 20));
    Exit_Button = new wxButton(this, wxID_ANY, "Exit", wxPoint(210, 245), wxSize(130, 20), 0, wxDefaultValidator,
                               "Exit_Button");
    Exit_Button->SetBackgroundColour(wxColour(255, 200, 180));

    // In the free area right of "Additional features": how far a command is.
    gauge = new wxGauge(this, wxID_ANY, 1, wxPoint(360, 55), wxSize(420, 20), wxGA_HORIZONTAL | wxGA_SMOOTH,
                        wxDefaultValidator, "gauge");
    host_->set_gauge(gauge);

    // Below the gauge at the height of the KML options, clear of the area
    // under "Additional features".
    Statistik = new wxCheckBox(this, wxID_ANY, "Statistik", wxPoint(360, 100), default_size, 0, wxDefaultValidator,
                               "Statistik");
    Profil = new wxCheckBox(this, wxID_ANY, "Profil", wxPoint(360, 125), default_size, 0, wxDefaultValidator,
                            "Profil");

    // In the free area between "Additional features" and Exit.
    Alle_Empfaenger = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(all_talkers_label), wxPoint(210, 185),
                                     default_size, 0, wxDefaultValidator, "Alle_Empfaenger");
}

}  // namespace plenvix
