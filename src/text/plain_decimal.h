#pragma once
// Numbers for documents whose schema types them xs:decimal (GPX lat, lon,
// ele): the float text form, but never exponent notation.
#include <string>

namespace plenvix {

// Appends `v` as the float text form does, except that a value it would write
// with an exponent is written in plain decimal with the same significant
// digits: 1e-05 -> 0.00001, -1.5e-07 -> -0.00000015, 1.2e+12 -> 1200000000000.0.
// Every other text (and inf, nan) stays exactly as the float text form has it.
void append_plain_decimal(std::string& out, double v);
std::string plain_decimal(double v);

}  // namespace plenvix
