#pragma once
class wxPanel;
class wxGauge;

namespace plenvix {

// The panel's controls have fixed places, made for Windows' usual 9 pt
// font (two labels 15 pixels apart): a larger desktop font would make their
// labels run into one another. The panel keeps its text at most this size.
inline constexpr double fixed_places_points = 9;

// Before the panel gets its children: the font cap above, and under GTK a
// style of its own, so that check boxes are no taller than their labels.
void style_panel(wxPanel& panel);

// Makes the gauge read as a progress bar: GTK's theme draws it as a thin
// line whatever its height, an unthemed Windows as an empty field.
void style_as_bar(wxGauge& gauge);

}  // namespace plenvix
