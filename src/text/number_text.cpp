#include "text/number_text.h"

#include <charconv>
#include <cmath>

namespace plenvix {

void append_float_text(std::string& out, double v) {
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    (void)ec;  // 48 characters always hold 12 significant digits
    std::string_view text(buf, static_cast<size_t>(end - buf));
    out += text;
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    bool digits_only = i < text.size();
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            digits_only = false;
            break;
        }
    }
    if (digits_only) out += ".0";
}

std::string float_text(double v) {
    std::string s;
    append_float_text(s, v);
    return s;
}

void append_fixed(std::string& out, double v, int decimals) {
    char buf[400];  // "%.2f" of 1e308 needs 312 characters
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec == std::errc()) out.append(buf, end);
}

std::string fixed(double v, int decimals) {
    std::string s;
    append_fixed(s, v, decimals);
    return s;
}

void append_int(std::string& out, long long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}

void append_int_padded(std::string& out, long long v, int width) {
    // Like printf, the sign counts towards the width and the zeros follow it.
    char digits[24];
    unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    long long pad = width - static_cast<long long>(end - digits) - (v < 0 ? 1 : 0);
    if (v < 0) out += '-';
    if (pad > 0) out.append(static_cast<size_t>(pad), '0');
    out.append(digits, end);
}

}  // namespace plenvix
