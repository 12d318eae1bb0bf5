#include "app/gui/display_check.h"

#include <wx/defs.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <cstdlib>
#endif

namespace plenvix {

#ifdef __WXGTK__
std::string open_display(int& argc, char**& argv) {
    // As wx does: the locale stays the C one until the program sets it.
    gtk_disable_setlocale();
    if (gtk_init_check(&argc, &argv)) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named = x11 && *x11 ? x11 : wayland && *wayland ? wayland : "";
    std::string why = named.empty() ? "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)"
                                    : "cannot open the display " + named;
    return "plenvix-converter: " + why + "; plenvix-cli converts without one";
}
#else
std::string open_display(int&, char**&) { return {}; }
#endif

}  // namespace plenvix
