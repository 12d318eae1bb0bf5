#include "app/gui/compact_combo.h"

#include <wx/combobox.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include "app/gui/gtk_style.h"
#endif

namespace plenvix {

#ifdef __WXGTK__
namespace {

constexpr const char* widget_name = "plenvix-compact-combo";
constexpr const char* css =
    "#plenvix-compact-combo entry { padding: 0 2px; min-height: 0; }"
    "#plenvix-compact-combo button { padding: 0 1px; min-width: 0; min-height: 0; }"
    "#plenvix-compact-combo arrow { min-width: 12px; min-height: 12px; }";

// The button that opens the list is a Tab stop of its own; the list opens
// from the text with Alt+Down as well, so Tab goes on to the next control.
void skip_list_button(GtkWidget* w, gpointer) {
    if (GTK_IS_TOGGLE_BUTTON(w)) {
        gtk_widget_set_can_focus(w, FALSE);
    } else if (GTK_IS_CONTAINER(w) && !GTK_IS_ENTRY(w)) {
        gtk_container_forall(GTK_CONTAINER(w), skip_list_button, nullptr);
    }
}

}  // namespace

void make_compact(wxComboBox& combo) {
    add_style_sheet(css);
    gtk_widget_set_name(combo.GetHandle(), widget_name);
    gtk_container_forall(GTK_CONTAINER(combo.GetHandle()), skip_list_button, nullptr);
    // The default height was measured with the wide style, and the toolkit
    // holds it as the widget's size request (wx's best size of a combo box
    // keeps it too). The new style counts once the widget has been styled
    // in its window: measure then.
    combo.CallAfter([&combo] {
        gtk_widget_set_size_request(combo.GetHandle(), -1, -1);
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(combo.GetHandle(), &minimum, &natural);
        combo.SetMinSize(wxSize(combo.GetSize().GetWidth(), natural));
        combo.SetSize(combo.GetSize().GetWidth(), natural);
    });
}
#else
void make_compact(wxComboBox&) {}
#endif

}  // namespace plenvix
