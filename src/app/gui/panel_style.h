#pragma once
class wxPanel;

namespace plenvix {

// The panel's controls have fixed places, made for Windows' usual 9 pt
// font (two labels 15 pixels apart): a larger desktop font would make their
// labels run into one another. The panel keeps its text at most this size.
inline constexpr double fixed_places_points = 9;

// Before the panel gets its children: the font cap above, and under GTK a
// style of its own: check boxes no taller than their labels, and a gauge
// drawn at its height (the theme draws a line of a few pixels).
void style_panel(wxPanel& panel);

}  // namespace plenvix
