#include "nmea/numbers.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>

namespace plenvix {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars reports overflow and underflow alike; tell them apart by the
// decimal magnitude of the (already validated) text. An underflow reads as
// zero, an overflow fails.
std::optional<double> out_of_range_value(std::string_view body, bool negative) {
    size_t e = body.find_first_of("eE");
    std::string_view mant = body.substr(0, e);
    long long exp10 = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = body.substr(e + 1);
        bool neg = !ex.empty() && ex[0] == '-';
        if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
        long long v = 0;
        for (char c : ex) v = v < 100000000 ? v * 10 + (c - '0') : v;
        exp10 = neg ? -v : v;
    }
    long long magnitude = 0;  // position of the first significant digit
    size_t point = mant.find('.');
    std::string_view ints = mant.substr(0, point);
    size_t first = ints.find_first_not_of('0');
    if (first != std::string_view::npos) {
        magnitude = static_cast<long long>(ints.size() - first);
    } else if (point != std::string_view::npos) {
        std::string_view frac = mant.substr(point + 1);
        size_t nz = frac.find_first_not_of('0');
        magnitude = -static_cast<long long>(nz == std::string_view::npos ? frac.size() : nz);
    }
    // Too large: no value to compute with, as a field that holds none.
    if (magnitude + exp10 > 0) return std::nullopt;
    return negative ? -0.0 : 0.0;
}

// Digits with at most one point and no exponent, as GPS receivers write
// them: m / 10^k for the digits m and k digits after the point. With m and
// 10^k both exact in a double, the one division rounds exactly as from_chars
// does. False for every other text, which from_chars then reads.
bool read_plain_decimal(std::string_view s, double& out) {
    static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
#if FLT_EVAL_METHOD != 0
    return false;  // extended intermediates would round twice
#endif
    if (s.size() > 19) return false;  // up to 19 digits fit in 64 bits
    std::uint64_t m = 0;
    size_t digits = 0, point = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (is_digit(c)) {
            m = m * 10 + static_cast<unsigned>(c - '0');
            ++digits;
        } else if (c == '.' && point == s.size()) {
            point = i;
        } else {
            return false;
        }
    }
    if (digits == 0 || m > (std::uint64_t{1} << 53)) return false;
    const size_t after_point = point == s.size() ? 0 : s.size() - point - 1;
    out = static_cast<double>(m) / pow10[after_point];
    return true;
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // The first character must begin a decimal mantissa; this shuts out
    // "inf", "nan", a second sign and anything from_chars would skip.
    if (s.empty() || !(is_digit(s[0]) || s[0] == '.')) return std::nullopt;
    double v = 0.0;
    if (read_plain_decimal(s, v)) return negative ? -v : v;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (end != s.data() + s.size()) return std::nullopt;  // trailing text, or "0x..."
    if (ec == std::errc::result_out_of_range) return out_of_range_value(s, negative);
    if (ec != std::errc()) return std::nullopt;
    return negative ? -v : v;
}

std::optional<long long> read_integer(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !is_digit(s[0])) return std::nullopt;
    unsigned long long v = 0;
    if (s.size() <= 18) {  // cannot overflow: read directly
        for (char c : s) {
            if (!is_digit(c)) return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    }
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (v > max + (negative ? 1 : 0)) return std::nullopt;
    if (negative) return v == max + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(v);
    return static_cast<long long>(v);
}

}  // namespace plenvix
