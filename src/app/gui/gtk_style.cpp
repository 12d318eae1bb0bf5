/*
 * Loads CSS into a provider on the default screen, at application priority.
 */
#include "app/gui/gtk_style.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <set>

namespace plenvix {

void add_style_sheet(const char* css) {
    static std::set<const char*> added;
    // The set compares addresses, not text: an equal string at another address is added again.
    if (!added.insert(css).second) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);  // the screen keeps it
}

}  // namespace plenvix
#endif
