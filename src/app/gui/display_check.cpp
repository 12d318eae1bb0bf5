#include "app/gui/display_check.h"

#include <wx/defs.h>

#ifdef __WXGTK__
#include <gdk/gdk.h>

#include <cstdlib>
#endif

namespace plenvix {

#ifdef __WXGTK__
std::string open_display() {
    // The first display opened is the default one, which the toolkit then
    // takes as it is; its own start (locale, options) stays the toolkit's.
    if (gdk_display_open(nullptr)) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named = x11 && *x11 ? x11 : wayland && *wayland ? wayland : "";
    std::string why = named.empty() ? "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)"
                                    : "cannot open the display " + named;
    return "plenvix-converter: " + why + "; plenvix-cli converts without one";
}
#else
std::string open_display() { return {}; }
#endif

}  // namespace plenvix
