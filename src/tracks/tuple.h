#pragma once
#include <string>

namespace plenvix {

// Appends "east,north,height " in the float text form: one tuple of a
// line string's coordinates.
void append_tuple(std::string& out, double east, double north, double height);
// The same in two parts: "east,north," and "height ".
void append_tuple_place(std::string& out, double east, double north);
void append_tuple_height(std::string& out, double height);

}  // namespace plenvix
