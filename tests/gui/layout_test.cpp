// The window as built: every control of the panel in creation order, at its
// place, with its text, fonts, colours and first state.
#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/gui/banner.h"
#include "build_settings.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

template <class T>
bool is(wxWindow* w) {
    return dynamic_cast<T*>(w) != nullptr;
}

struct Expected {
    bool (*kind)(wxWindow*);
    const char* name;  // "" when the control has none
    const char* label;
    int x, y, w, h;  // -1: the control's default
};

const Expected table[] = {
    {is<wxHyperlinkCtrlBase>, "", "Quorz's Plenvix Converter", 20, 15, 400, 30},
    {is<wxTextCtrl>, "logger", nullptr, 5, 280, 780, 380},
    {is<wxStaticBox>, "", "KML Converter", 10, 50, 180, 225},
    {is<wxButton>, "", "Choose files", 20, 70, 160, 20},
    {is<wxStaticText>, "", "KML Options:", 20, 100, -1, -1},
    {is<wxCheckBox>, "Hoehe", "H\xC3\xB6he: ", 20, 120, -1, -1},
    {is<wxComboBox>, "Hoehe_Option", "Boden", 100, 117, 70, -1},
    {is<wxCheckBox>, "Gesch", "Geschwindigkeit", 20, 140, -1, -1},
    {is<wxCheckBox>, "Besch", "Beschleunigung", 20, 160, -1, -1},
    {is<wxCheckBox>, "Details", "", 20, 180, -1, -1},
    {is<wxComboBox>, "KML_Variant", "Speed_Speed", 40, 177, 130, -1},
    {is<wxStaticText>, "", "GPX:", 20, 205, -1, -1},
    {is<wxCheckBox>, "GPX", "GPX", 20, 225, -1, -1},
    {is<wxButton>, "Berechnen_Button", "Start", 20, 245, 130, 20},
    {is<wxStaticBox>, "", "Additional features", 200, 50, 150, 120},
    {is<wxStaticText>, "", "Compress files:", 210, 95, -1, -1},
    {is<wxStaticText>, "", "kml->kmz / bin->zip", 210, 110, -1, -1},
    {is<wxButton>, "", "Zip", 210, 130, 130, 20},
    {is<wxButton>, "Exit_Button", "Exit", 210, 245, 130, 20},
};

class Layout : public WindowTest {};

TEST_F(Layout, EveryControlInCreationOrderAtItsPlace) {
    start();
    const wxWindowList& children = panel->GetChildren();
    // Then the gauge and the controls of the free area: six boxes, the box
    // for the laps and its track file button.
    ASSERT_EQ(children.size(), std::size(table) + 9);
    std::size_t k = 0;
    for (wxWindow* w : children) {
        if (k == std::size(table)) break;
        const Expected& e = table[k++];
        SCOPED_TRACE(std::string("control ") + std::to_string(k) + " " + (e.label ? e.label : e.name));
        EXPECT_TRUE(e.kind(w)) << w->GetClassInfo()->GetClassName();
        if (*e.name) {
            EXPECT_EQ(w->GetName().utf8_string(), e.name);
        }
        if (e.label) {
            auto* combo = dynamic_cast<wxComboBox*>(w);
            EXPECT_EQ((combo ? combo->GetValue() : w->GetLabel()).utf8_string(), e.label);
        }
        EXPECT_EQ(w->GetPosition(), wxPoint(e.x, e.y));
        if (e.w != -1) {
            EXPECT_EQ(w->GetSize().x, e.w);
        }
        if (e.h != -1) {
            EXPECT_EQ(w->GetSize().y, e.h);
        }
        EXPECT_GT(w->GetSize().x, 0);
    }

    // The gauge sits right of "Additional features", clear of every control.
    wxRect gauge = panel->gauge->GetRect();
    EXPECT_GT(gauge.GetLeft(), 200 + 150);
    for (wxWindow* w : children) {
        if (w != panel->gauge) {
            EXPECT_FALSE(gauge.Intersects(w->GetRect())) << w->GetLabel();
        }
    }

    // The two boxes right of "Additional features", below the gauge, above
    // the log, each label whole and clear of every other control; the area
    // under "Additional features" stays free.
    for (wxCheckBox* box : {panel->Statistik, panel->Profil, panel->Runden}) {
        SCOPED_TRACE(box->GetName().utf8_string());
        EXPECT_FALSE(box->GetValue());
        wxRect r = box->GetRect();
        EXPECT_GT(r.GetLeft(), 200 + 150);
        EXPECT_GT(r.GetTop(), gauge.GetBottom());
        EXPECT_LT(r.GetBottom(), 50 + 120);
        EXPECT_GE(r.GetWidth(), box->GetBestSize().x);
        for (wxWindow* w : children) {
            if (w != box) {
                EXPECT_FALSE(r.Intersects(w->GetRect())) << w->GetLabel();
            }
        }
    }
    EXPECT_EQ(panel->Statistik->GetLabel(), "Statistik");
    EXPECT_EQ(panel->Profil->GetLabel(), "Profil");
    EXPECT_EQ(panel->Runden->GetLabel(), "Runden");
    EXPECT_EQ(panel->Runden->GetPosition(), wxPoint(460, 100));

    // The track file button beside the box for the laps, at its size, clear
    // of every other control.
    {
        wxButton* track = panel->Strecke_Button;
        EXPECT_EQ(track->GetLabel(), "Strecke ...");
        EXPECT_EQ(track->GetRect(), wxRect(540, 97, 100, 20));
        EXPECT_GT(track->GetRect().GetLeft(), panel->Runden->GetRect().GetRight());
        for (wxWindow* w : children) {
            if (w != track) {
                EXPECT_FALSE(track->GetRect().Intersects(w->GetRect())) << w->GetLabel();
            }
        }
    }

    // The box for the lean from the course: right of "Additional features",
    // below the two, above the log, its label whole and clear of the rest.
    {
        wxCheckBox* lean = panel->Schraeglage_Kurs;
        EXPECT_EQ(lean->GetLabel().utf8_string(), "Schr\xC3\xA4glage aus Kurs");
        EXPECT_FALSE(lean->GetValue());
        wxRect r = lean->GetRect();
        EXPECT_GT(r.GetLeft(), 200 + 150);
        EXPECT_GT(r.GetTop(), panel->Profil->GetRect().GetBottom());
        EXPECT_LT(r.GetBottom(), 280);
        EXPECT_GE(r.GetWidth(), lean->GetBestSize().x);
        for (wxWindow* w : children) {
            if (w != lean) {
                EXPECT_FALSE(r.Intersects(w->GetRect())) << w->GetLabel();
            }
        }
    }

    // The box for every talker: below "Additional features", above the log,
    // with its whole label clear of every other control.
    wxCheckBox* box = panel->Alle_Empfaenger;
    EXPECT_EQ(box->GetName(), "Alle_Empfaenger");
    EXPECT_EQ(box->GetLabel().utf8_string(), "Alle Empf\xC3\xA4nger (GN, GL, GA, BD)");
    EXPECT_FALSE(box->GetValue());
    wxRect r = box->GetRect();
    EXPECT_GE(r.GetTop(), 50 + 120);
    EXPECT_LE(r.GetBottom(), 280);
    EXPECT_LE(r.GetRight(), panel->GetClientSize().x);
    EXPECT_GE(r.GetWidth(), box->GetBestSize().x);  // the label is not cut
    for (wxWindow* w : children) {
        if (w != box) {
            EXPECT_FALSE(r.Intersects(w->GetRect())) << w->GetLabel();
        }
    }

    // The box for the ride report: beside Profil, under the box for the laps,
    // its label whole and clear of every other control.
    {
        wxCheckBox* report = panel->Bericht;
        EXPECT_EQ(report->GetName(), "Bericht");
        EXPECT_EQ(report->GetLabel(), "Bericht");
        EXPECT_FALSE(report->GetValue());
        EXPECT_EQ(report->GetPosition(), wxPoint(460, 125));
        const wxRect b = report->GetRect();
        EXPECT_GT(b.GetLeft(), panel->Statistik->GetRect().GetRight());
        EXPECT_GT(b.GetTop(), gauge.GetBottom());
        EXPECT_LE(b.GetRight(), panel->GetClientSize().x);
        EXPECT_GE(b.GetWidth(), report->GetBestSize().x);
        for (wxWindow* w : children) {
            if (w != report) {
                EXPECT_FALSE(b.Intersects(w->GetRect())) << w->GetLabel();
            }
        }
    }

    // The box for opening the outputs, made last: in the column of the
    // boxes right of "Additional features", below the label of the box for
    // every talker, above the log; its label whole and clear of every other
    // control.
    wxCheckBox* open = panel->Ergebnis_oeffnen;
    EXPECT_EQ(open, children.back());
    EXPECT_EQ(open->GetName(), "Ergebnis_oeffnen");
    EXPECT_EQ(open->GetLabel().utf8_string(), "Ergebnis \xC3\xB6" "ffnen");
    EXPECT_FALSE(open->GetValue());
    EXPECT_EQ(open->GetPosition(), wxPoint(360, 210));
    const wxRect o = open->GetRect();
    EXPECT_LE(o.GetBottom(), 280);
    EXPECT_LE(o.GetRight(), panel->GetClientSize().x);
    EXPECT_GE(o.GetWidth(), open->GetBestSize().x);
    for (wxWindow* w : children) {
        if (w != open) {
            EXPECT_FALSE(o.Intersects(w->GetRect())) << w->GetLabel();
        }
    }
}

TEST_F(Layout, FontsColoursAndFirstState) {
    start();
    wxFont link_font = panel->link->GetFont();
    EXPECT_EQ(link_font.GetPointSize(), 20);
    EXPECT_EQ(link_font.GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_EQ(link_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(panel->link->GetNormalColour(), wxColour(0, 0, 0));
    EXPECT_EQ(panel->link->GetURL().utf8_string(), std::string(settings::maker_url) + "/Tools/");

    wxFont log_font = panel->logger->GetFont();
    EXPECT_EQ(log_font.GetPointSize(), 8);
    EXPECT_EQ(log_font.GetFaceName(), "Courier New");
    EXPECT_EQ(log_font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(log_font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_TRUE(panel->logger->IsMultiLine());
    EXPECT_FALSE(panel->logger->IsEditable());

    EXPECT_EQ(panel->Berechnen_Button->GetBackgroundColour(), wxColour(150, 255, 150));
    EXPECT_EQ(panel->Exit_Button->GetBackgroundColour(), wxColour(255, 200, 180));

    EXPECT_FALSE(panel->Hoehe->GetValue());
    EXPECT_FALSE(panel->Gesch->GetValue());
    EXPECT_FALSE(panel->Besch->GetValue());
    EXPECT_TRUE(panel->Details->GetValue());
    EXPECT_FALSE(panel->GPX->GetValue());
    auto items = [](wxComboBox* c) {
        std::vector<std::string> out;
        for (unsigned k = 0; k < c->GetCount(); ++k) out.push_back(c->GetString(k).utf8_string());
        return out;
    };
    EXPECT_EQ(items(panel->Hoehe_Option), (std::vector<std::string>{"Boden", "relativ", "absolut"}));
    EXPECT_EQ(items(panel->KML_Variant),
              (std::vector<std::string>{"Speed_Speed", "Speed_G-Force", "Hoehe_Speed", "Hoehe_G-Force"}));
}

#ifdef __WXGTK__
// The width GTK leaves for the text of a combo box at its fixed size, and the
// width each of its items needs there.
TEST_F(Layout, EveryComboItemFitsItsBoxOnGtk) {
    start();
    for (wxComboBox* combo : {panel->Hoehe_Option, panel->KML_Variant}) {
        ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(combo->GetHandle()); }));
        GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo->GetHandle()));
        ASSERT_TRUE(GTK_IS_ENTRY(entry));
        GdkRectangle area{};
        gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
        for (unsigned k = 0; k < combo->GetCount(); ++k) {
            std::string item = combo->GetString(k).utf8_string();
            PangoLayout* layout = gtk_widget_create_pango_layout(entry, item.c_str());
            int width = 0, height = 0;
            pango_layout_get_pixel_size(layout, &width, &height);
            g_object_unref(layout);
            EXPECT_LE(width, area.width) << item << " in " << combo->GetName().utf8_string();
        }
    }
}
#endif

TEST_F(Layout, LogFaceIsServedByAMetricCompatibleStandIn) {
    std::FILE* p = popen("fc-match -f '%{family}' 'Courier New'", "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_NE(std::string(buf, n).find("Liberation Mono"), std::string::npos) << buf;
}

TEST_F(Layout, FrameTitlePlaceAndSizeAndNothingMovesOnResize) {
    start({"/somewhere/logtool.2.exe"});
    EXPECT_EQ(frame->GetTitle().utf8_string(), "logtool.2");
    EXPECT_EQ(frame->GetParent(), nullptr);
    EXPECT_EQ(frame->GetPosition(), wxPoint(200, 100));
    EXPECT_EQ(frame->GetSize(), wxSize(800, 700));
    EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(frame->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(panel->GetSize(), frame->GetClientSize());
    EXPECT_EQ(panel->GetSizer(), nullptr);
    EXPECT_EQ(frame->GetSizer(), nullptr);

    EXPECT_EQ(log_text(), make_Banner("logtool.2") + "\n");

    frame->SetSize(1000, 800);
    settle(50);
    EXPECT_EQ(panel->GetSize(), frame->GetClientSize());
    EXPECT_EQ(panel->Exit_Button->GetPosition(), wxPoint(210, 245));
    EXPECT_EQ(panel->logger->GetSize(), wxSize(780, 380));
}

}  // namespace
}  // namespace plenvix::test
