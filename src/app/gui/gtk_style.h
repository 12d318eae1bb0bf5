#pragma once
// GTK only: a style sheet of the window's own, over the theme's.

namespace plenvix {

// Adds `css` (a string that lives as long as the program) for the whole
// screen, once however often it is asked for.
void add_style_sheet(const char* css);

}  // namespace plenvix
