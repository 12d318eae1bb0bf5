// The window as built: every control of the panel in creation order, at its
// place, with its text, fonts, colours and first state.
#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/hyperlink.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

#include "app/gui/banner.h"
#include "app/gui/panel_style.h"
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

class Layout : public WindowTest {
protected:
    // The panel's children in the order they were made. wx keeps its list
    // of children in Tab order; GTK keeps the order in which they were added.
    std::vector<wxWindow*> in_creation_order() const {
        std::vector<wxWindow*> out;
        GList* made = gtk_container_get_children(GTK_CONTAINER(panel->GetHandle()));
        for (GList* k = made; k; k = k->next) {
            for (wxWindow* w : panel->GetChildren()) {
                if (w->GetHandle() == k->data) out.push_back(w);
            }
        }
        g_list_free(made);
        EXPECT_EQ(out.size(), panel->GetChildren().size());
        return out;
    }
};

std::string shown_text(wxWindow* w) {
    auto* combo = dynamic_cast<wxComboBox*>(w);
    return (combo ? combo->GetValue() : wxControl::RemoveMnemonics(w->GetLabel())).utf8_string();
}

TEST_F(Layout, EveryControlInCreationOrderAtItsPlace) {
    start();
    const std::vector<wxWindow*> children = in_creation_order();
    // Then the frame of further options with its seven boxes, the track
    // file button and its label, and the gauge.
    ASSERT_EQ(children.size(), std::size(table) + 11);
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
            EXPECT_EQ(shown_text(w), e.label);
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
}

// Right of "Additional features", as tall as it: a frame that holds what
// else a run draws (a grid: Statistik and Profil, then Runden with its track
// file and Bericht), how it reads the log, and what follows a command.
TEST_F(Layout, FurtherOptionsStandInAFrameOfTheirOwn) {
    start();
    const std::vector<wxWindow*> children = in_creation_order();
    auto* frame_box = dynamic_cast<wxStaticBox*>(children.at(std::size(table)));
    ASSERT_NE(frame_box, nullptr);
    EXPECT_EQ(frame_box->GetLabel(), "More options");
    EXPECT_EQ(frame_box->GetRect(), wxRect(360, 50, 420, 160));

    struct Place {
        wxWindow* w;
        const char* text;
        int x, y;
    };
    const Place places[] = {
        {panel->summary_box, "Statistik", 370, 70},
        {panel->profile_box, "Profil", 370, 95},
        {panel->laps_box, "Runden", 470, 70},
        {panel->track_button, "Strecke ...", 550, 67},
        {panel->track_label, "", 655, 70},  // empty without a track file
        {panel->report_box, "Bericht", 470, 95},
        {panel->precise_lean_box, "Detailspur: Schr\xC3\xA4glage aus Kurs", 370, 125},
        {panel->all_talkers_box, "Alle Empf\xC3\xA4nger (GN, GL, GA, BD)", 370, 150},
        {panel->open_outputs_box, "Ergebnis \xC3\xB6" "ffnen", 370, 180},
    };
    std::size_t k = std::size(table) + 1;
    for (const Place& p : places) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(children.at(k++), p.w);  // made in this order
        EXPECT_EQ(shown_text(p.w), p.text);
        EXPECT_EQ(p.w->GetPosition(), wxPoint(p.x, p.y));
        if (auto* box = dynamic_cast<wxCheckBox*>(p.w)) {
            EXPECT_FALSE(box->GetValue());
        }
        EXPECT_TRUE(frame_box->GetRect().Contains(p.w->GetRect()));
    }
    // The lean box says what it changes: the views take the lean from the course anyway.
    EXPECT_NE(panel->precise_lean_box->GetToolTipText().utf8_string().find(
                  "Statistik, Profil, Runden und Bericht tun das immer"),
              std::string::npos);
    EXPECT_EQ(panel->track_button->GetSize(), wxSize(100, 20));
    EXPECT_GT(panel->track_button->GetPosition().x, panel->laps_box->GetRect().GetRight());

    // The gauge in the row of Start and Exit, as wide as the frame above it.
    EXPECT_EQ(children.back(), panel->gauge);
    EXPECT_EQ(panel->gauge->GetRect(), wxRect(360, 245, 420, 20));
}

// The fixed places hold at the desktop's font and at a larger one (the
// suite runs a second time with a 13 pt desktop font): each control inside
// the panel, none lying across another (a frame holds its controls whole),
// each text whole in its control.
TEST_F(Layout, EveryControlFitsItsPlace) {
    start();
    settle(100);
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    const std::vector<wxWindow*> children = in_creation_order();
    for (std::size_t a = 0; a < children.size(); ++a) {
        wxWindow* w = children[a];
        const wxRect r = w->GetRect();
        SCOPED_TRACE(shown_text(w) + " " + w->GetName().utf8_string());
        EXPECT_TRUE(inside.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxStaticText*>(w)) {
            // Sized to its text; at its best size it shows it whole.
            EXPECT_GE(r.width, w->GetBestSize().x);
            EXPECT_GE(r.height, w->GetBestSize().y);
        }
        if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxStaticBox*>(w)) {
            // A fixed width: the text with room on either side.
            const int text = w->GetTextExtent(wxControl::RemoveMnemonics(w->GetLabel())).x;
            EXPECT_LE(text + 16, r.width) << "text " << text;
        }
        for (std::size_t b = a + 1; b < children.size(); ++b) {
            const wxRect o = children[b]->GetRect();
            const bool frame = dynamic_cast<wxStaticBox*>(w) || dynamic_cast<wxStaticBox*>(children[b]);
            if (frame && (r.Contains(o) || o.Contains(r))) continue;
            EXPECT_FALSE(r.Intersects(o)) << "lies across " << shown_text(children[b]) << " "
                                          << children[b]->GetName().utf8_string() << " (" << r.x << "," << r.y
                                          << " " << r.width << "x" << r.height << " and " << o.x << "," << o.y
                                          << " " << o.width << "x" << o.height << ")";
        }
    }
    // The larger desktop font reaches the panel's controls only up to the
    // size their places were made for.
    EXPECT_LE(panel->Gesch->GetFont().GetFractionalPointSize(), fixed_places_points);
    if (const char* points = std::getenv("PLENVIX_TEST_DESKTOP_POINTS")) {
        // The run with the larger desktop font has it indeed.
        EXPECT_EQ(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), std::atoi(points));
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

TEST_F(Layout, FrameTitlePlaceAndSizeAndOnlyTheLogFollowsTheFrame) {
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

    // Larger (as when maximised): the log takes the new room, every other
    // control stays where it is; smaller: the log gives it back, down to a
    // least size that still shows every control.
    std::map<wxWindow*, wxRect> before;
    for (wxWindow* w : panel->GetChildren()) before[w] = w->GetRect();
    struct Case {
        wxSize frame, log;
    };
    for (const Case& c : {Case{{1000, 800}, {980, 480}}, Case{{800, 500}, {780, 180}}, Case{{800, 700}, {780, 380}},
                          Case{{700, 300}, {780, 100}}}) {
        SCOPED_TRACE(std::to_string(c.frame.x) + "x" + std::to_string(c.frame.y));
        frame->SetSize(c.frame);
        settle(50);
        EXPECT_EQ(panel->GetSize(), frame->GetClientSize());
        EXPECT_EQ(panel->logger->GetRect(), wxRect(wxPoint(5, 280), c.log));
        for (wxWindow* w : panel->GetChildren()) {
            if (w != panel->logger) {
                EXPECT_EQ(w->GetRect(), before[w]) << w->GetName();
            }
        }
    }
    // The least size shows every control whole.
    EXPECT_EQ(frame->GetSize(), wxSize(800, 420));
}

// A work area smaller than the frame at its place (a small screen, or a
// large scale on a common one): the frame becomes shorter and narrower where
// it is, and moves only where even its least size would not fit.
TEST_F(Layout, TheFrameFitsTheDisplaysWorkArea) {
    struct Case {
        wxRect area, frame;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {200, 100, 800, 700}},  // room enough: as published
        {{0, 0, 1024, 600}, {200, 100, 800, 500}},
        {{0, 0, 1024, 568}, {200, 100, 800, 468}},   // a task bar of 32 below
        {{0, 0, 900, 1024}, {100, 100, 800, 700}},   // too narrow: moved left, as wide as ever
        {{0, 0, 1024, 450}, {200, 30, 800, 420}},    // lower than the least size: moved up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        start();
        std::map<wxWindow*, wxRect> before;
        for (wxWindow* w : panel->GetChildren()) before[w] = w->GetRect();
        frame->fit_into(c.area);
        settle(50);
        EXPECT_EQ(frame->GetRect(), c.frame);
        EXPECT_LE(panel->logger->GetScreenRect().GetBottom(), c.area.GetBottom());
        for (wxWindow* w : panel->GetChildren()) {
            if (w != panel->logger) {
                EXPECT_EQ(w->GetRect(), before[w]) << w->GetName();
            }
        }
        delete frame;
        frame = nullptr;
        settle(10);
    }
}

#ifdef __WXGTK__
// GTK's theme draws a gauge as a line of a few pixels whatever its height:
// the panel's style gives its trough the gauge's height.
TEST_F(Layout, TheGaugeIsDrawnAsABarOnGtk) {
    start();
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(panel->gauge->GetHandle(), &minimum, &natural);
    EXPECT_GE(minimum, 16);
    EXPECT_LE(minimum, panel->gauge->GetSize().y);
}
#endif

}  // namespace
}  // namespace plenvix::test
