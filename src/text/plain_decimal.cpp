#include "text/plain_decimal.h"

#include <charconv>
#include <string_view>

#include "text/number_text.h"

namespace plenvix {

void append_plain_decimal(std::string& out, double v) {
    const size_t start = out.size();
    append_float_text(out, v);
    const size_t e = out.find('e', start);
    if (e == std::string::npos) return;

    // The float text form's exponent notation: [-]d[.ddd]e(+|-)XX.
    std::string_view exp_text(out.data() + e + 1, out.size() - e - 1);
    if (!exp_text.empty() && exp_text[0] == '+') exp_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    std::string digits;  // the significant digits, without the point
    size_t i = start;
    const bool negative = out[i] == '-';
    if (negative) ++i;
    for (; i < e; ++i) {
        if (out[i] != '.') digits += out[i];
    }

    out.resize(start);
    if (negative) out += '-';
    // The value is 0.<digits> times ten to the power exponent + 1. The form
    // uses exponents only below -4 or above 11, and has at most 12 digits, so
    // a large value never has digits after the point.
    const long point = static_cast<long>(exponent) + 1;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
        out += ".0";
    }
}

std::string plain_decimal(double v) {
    std::string s;
    append_plain_decimal(s, v);
    return s;
}

}  // namespace plenvix
