#pragma once
#include <cstddef>
#include <string_view>

namespace plenvix {

// The characters, not bytes, of a UTF-8 text: for columns in the log, which
// is shown in a fixed-width font and whose labels hold umlauts.
std::size_t text_width(std::string_view utf8);

}  // namespace plenvix
