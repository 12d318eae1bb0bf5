#include "app/gui/panel_style.h"

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/settings.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include "app/gui/gtk_style.h"
#endif

namespace plenvix {

#ifdef __WXGTK__
namespace {

constexpr const char* panel_name = "plenvix-panel";
// Check boxes: no padding above and below, so a box is as tall as its
// label. The gauge: a trough and a bar of the gauge's height instead of
// the theme's few pixels.
constexpr const char* css =
    "#plenvix-panel checkbutton { padding-top: 0; padding-bottom: 0; }"
    "#plenvix-panel checkbutton check { margin-top: 0; margin-bottom: 0; }"
    "#plenvix-panel progressbar trough { min-height: 16px; border-radius: 2px; }"
    "#plenvix-panel progressbar progress { min-height: 16px; border-radius: 2px; }";

}  // namespace
#endif

void style_panel(wxPanel& panel) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (font.GetFractionalPointSize() > fixed_places_points) {
        font.SetFractionalPointSize(fixed_places_points);
        panel.SetFont(font);  // the children made after this inherit it
    }
#ifdef __WXGTK__
    add_style_sheet(css);
    gtk_widget_set_name(panel.GetHandle(), panel_name);
#endif
}

}  // namespace plenvix
