#pragma once
// Reading NMEA fields as numbers, whatever the process locale.
#include <optional>
#include <string_view>

namespace plenvix {

// A decimal floating-point number, white space at either end allowed:
// "+1.5", ".5", "5.", "1e3". Empty, blank, inf, nan and hex texts fail.
// A number too large for a double fails too: infinity is no position,
// altitude or speed, and would reach the outputs as "inf" or "nan".
std::optional<double> read_number(std::string_view text);

// A decimal integer with an optional sign, white space at either end allowed.
std::optional<long long> read_integer(std::string_view text);

}  // namespace plenvix
