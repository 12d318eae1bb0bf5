#pragma once
#include <string>

namespace plenvix {

// Opens the toolkit's display before the toolkit would: without one, GTK
// ends the process with a trap. Empty when it opened (or the system needs
// none); otherwise the one line that says why the window cannot start.
std::string open_display();

}  // namespace plenvix
