#include "app/gui/compact_combo.h"

#include <wx/combobox.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace plenvix {

#ifdef __WXGTK__
namespace {

constexpr const char* widget_name = "plenvix-compact-combo";
constexpr const char* css =
    "#plenvix-compact-combo entry { padding: 0 2px; min-height: 0; }"
    "#plenvix-compact-combo button { padding: 0 1px; min-width: 0; min-height: 0; }"
    "#plenvix-compact-combo arrow { min-width: 12px; min-height: 12px; }";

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

void make_compact(wxComboBox& combo) {
    install_style_once();
    gtk_widget_set_name(combo.GetHandle(), widget_name);
    // The default height was measured with the wide style: measure again.
    combo.InvalidateBestSize();
    combo.SetInitialSize(wxSize(combo.GetSize().GetWidth(), -1));
}
#else
void make_compact(wxComboBox&) {}
#endif

}  // namespace plenvix
