#pragma once
// Locale-free number texts: the float text form (like "%.12g", with ".0" for
// whole numbers) and the fixed formats of descriptions and labels.
#include <cstddef>
#include <string>
#include <string_view>

namespace plenvix {

// Appends `v` in the float text form: 2.0, 43.4, 0.666666666667, -0.0, 1e-05.
void append_float_text(std::string& out, double v);
// The same written at `p`, which has room for float_text_room characters:
// the end of the text.
inline constexpr std::size_t float_text_room = 48;
char* put_float_text(char* p, double v);
std::string float_text(double v);

// Appends "%.<decimals>f" of `v`.
void append_fixed(std::string& out, double v, int decimals);
// The same written at `p`, which has room for fixed_room characters ("%.2f"
// of 1e308 takes 312): the end of the text.
inline constexpr std::size_t fixed_room = 400;
char* put_fixed(char* p, double v, int decimals);
std::string fixed(double v, int decimals);

// Appends `v` in plain decimal.
void append_int(std::string& out, long long v);
// Appends "%0<width>lld" of `v`: zero-padded to at least `width` characters.
void append_int_padded(std::string& out, long long v, int width);

}  // namespace plenvix
