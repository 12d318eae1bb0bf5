#pragma once
#include <string>

namespace plenvix {

// Appends "east,north,height " in the float text form: one tuple of a
// line string's coordinates.
void append_tuple(std::string& out, double east, double north, double height);

}  // namespace plenvix
