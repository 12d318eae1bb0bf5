#pragma once
class wxComboBox;

namespace plenvix {

// GTK's default theme gives a combo box wide paddings and a wide button, so at
// the panel's small fixed widths its text is cut ("Bo" for "Boden"). This
// trims them for one combo box and leaves its position and width alone.
// Other toolkits draw the text in full already: there it does nothing.
void make_compact(wxComboBox& combo);

}  // namespace plenvix
