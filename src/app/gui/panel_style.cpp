#include "app/gui/panel_style.h"

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/settings.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif


namespace plenvix {

#ifdef __WXGTK__
namespace {

constexpr const char* panel_name = "plenvix-panel";
// Check boxes: no padding above and below, so a box is as tall as its
// label. The gauge: a trough and a bar of the
// gauge's height instead of the theme's few pixels.
constexpr const char* css =
    "#plenvix-panel checkbutton { padding-top: 0; padding-bottom: 0; }"
    "#plenvix-panel checkbutton check { margin-top: 0; margin-bottom: 0; }"
    "#plenvix-panel progressbar trough { min-height: 16px; border-radius: 2px; }"
    "#plenvix-panel progressbar progress { min-height: 16px; border-radius: 2px; }";

void install_style_once() {
    static bool done = false;
    if (done) return;
    done = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);  // the screen keeps it
}

}  // namespace
#endif

void style_panel(wxPanel& panel) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (font.GetFractionalPointSize() > fixed_places_points) {
        font.SetFractionalPointSize(fixed_places_points);
        panel.SetFont(font);  // the children made after this inherit it
    }
#ifdef __WXGTK__
    install_style_once();
    gtk_widget_set_name(panel.GetHandle(), panel_name);
#endif
}

}  // namespace plenvix
