// The panel's controls, created in a fixed order at fixed places: no sizers,
// so resizing the frame moves nothing.
#include "app/gui/converter_panel.h"

#include <cmath>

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

// A length in one display's pixels in another's, by way of the 96-DPI unit:
// moving back and forth between displays never lets a control drift.
int rescaled(int v, int from_dpi, int to_dpi) {
    if (v == wxDefaultCoord) return v;
    const long dip = std::lround(v * 96.0 / from_dpi);
    return static_cast<int>(std::lround(dip * to_dpi / 96.0));
}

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

void Converter_GUI::create_controls(const std::string& Banner) {
    // Places and sizes in 96-DPI units, scaled to the display's: at 150 %
    // the window keeps its shape (where the toolkit scales by itself, as
    // GTK does, these change nothing).
    auto at = [this](int x, int y) { return FromDIP(wxPoint(x, y)); };
    auto dip = [this](int w, int h) { return FromDIP(wxSize(w, h)); };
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

    new wxStaticBox(this, wxID_ANY, "KML Converter", at(10, 50), dip(180, 225));
    Choose_Button = new wxButton(this, wxID_ANY, "Choose files", at(20, 70), dip(160, 20));
    new wxStaticText(this, wxID_ANY, "KML Options:", at(20, 100));
    Hoehe = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("H\xC3\xB6he: "), at(20, 120), default_size, 0,
                           wxDefaultValidator, "Hoehe");
    Hoehe_Option = new wxComboBox(this, wxID_ANY, "Boden", at(100, 117), dip(70, -1),
                                  items({"Boden", "relativ", "absolut"}), wxCB_DROPDOWN, wxDefaultValidator,
                                  "Hoehe_Option");
    make_compact(*Hoehe_Option);
    Gesch = new wxCheckBox(this, wxID_ANY, "Geschwindigkeit", at(20, 140), default_size, 0, wxDefaultValidator,
                           "Gesch");
    Besch = new wxCheckBox(this, wxID_ANY, "Beschleunigung", at(20, 160), default_size, 0, wxDefaultValidator,
                           "Besch");
    Details = new wxCheckBox(this, wxID_ANY, "", at(20, 180), default_size, 0, wxDefaultValidator, "Details");
    Details->SetValue(true);
    KML_Variant = new wxComboBox(this, wxID_ANY, "Speed_Speed", at(40, 177), dip(130, -1),
                                 items({"Speed_Speed", "Speed_G-Force", "Hoehe_Speed", "Hoehe_G-Force"}),
                                 wxCB_DROPDOWN, wxDefaultValidator, "KML_Variant");
    make_compact(*KML_Variant);
    new wxStaticText(this, wxID_ANY, "GPX:", at(20, 205));
    GPX = new wxCheckBox(this, wxID_ANY, "GPX", at(20, 225), default_size, 0, wxDefaultValidator, "GPX");
    Berechnen_Button = new wxButton(this, wxID_ANY, "Start", at(20, 245), dip(130, 20), 0,
                                    wxDefaultValidator, "Berechnen_Button");
    Berechnen_Button->SetBackgroundColour(wxColour(150, 255, 150));

    new wxStaticBox(this, wxID_ANY, "Additional features", at(200, 50), dip(150, 120));
    new wxStaticText(this, wxID_ANY, "Compress files:", at(210, 95));
    new wxStaticText(this, wxID_ANY, "kml->kmz / bin->zip", at(210, 110));
    Zip_Button = new wxButton(this, wxID_ANY, "Zip", at(210, 130), dip(130, 20));
    Exit_Button = new wxButton(this, wxID_ANY, "Exit", at(210, 245), dip(130, 20), 0, wxDefaultValidator,
                               "Exit_Button");
    Exit_Button->SetBackgroundColour(wxColour(255, 200, 180));

    // In the free area right of "Additional features": how far a command is.
    gauge = new wxGauge(this, wxID_ANY, 1, at(360, 55), dip(420, 20), wxGA_HORIZONTAL | wxGA_SMOOTH,
                        wxDefaultValidator, "gauge");
    host_->set_gauge(gauge);

    // Below the gauge at the height of the KML options, clear of the area
    // under "Additional features".
    Statistik = new wxCheckBox(this, wxID_ANY, "Statistik", at(360, 100), default_size, 0, wxDefaultValidator,
                               "Statistik");
    Profil = new wxCheckBox(this, wxID_ANY, "Profil", at(360, 125), default_size, 0, wxDefaultValidator,
                            "Profil");
    // In the row of "Statistik", right of it: the laps and their track file.
    Runden = new wxCheckBox(this, wxID_ANY, "Runden", at(460, 100), default_size, 0, wxDefaultValidator, "Runden");
    Strecke_Button = new wxButton(this, wxID_ANY, "Strecke ...", at(540, 97), dip(100, 20), 0, wxDefaultValidator,
                                  "Strecke_Button");
    // Below them: how the next run works out lean angle and G.
    Schraeglage_Kurs = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(precise_lean_label), at(360, 150),
                                      default_size, 0, wxDefaultValidator, "Schraeglage_Kurs");

    // In the free area between "Additional features" and Exit.
    Alle_Empfaenger = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(all_talkers_label), at(210, 185),
                                     default_size, 0, wxDefaultValidator, "Alle_Empfaenger");

    // The ride report, beside Profil, under Runden: a page for the browser in
    // addition to whatever else is chosen, GPX too.
    Bericht = new wxCheckBox(this, wxID_ANY, "Bericht", at(460, 125), default_size, 0, wxDefaultValidator,
                             "Bericht");

    // In the free area, in the column of the boxes right of "Additional
    // features", below the long label of the box for every talker.
    Ergebnis_oeffnen = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("Ergebnis \xC3\xB6" "ffnen"), at(360, 210),
                                      default_size, 0, wxDefaultValidator, "Ergebnis_oeffnen");
}

}  // namespace plenvix
