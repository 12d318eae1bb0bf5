#pragma once
// Code page 437, the original IBM PC character set: the one ZIP assumes for
// a member's name unless the name is flagged as UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace plenvix {

// `utf8` in code page 437; none if it is not valid UTF-8 or a character has
// no place in the code page.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace plenvix
