#include "nmea/numbers.h"

#include <charconv>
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
// decimal magnitude of the (already validated) text.
double out_of_range_value(std::string_view body, bool negative) {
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
    double v = magnitude + exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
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
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (v > max + (negative ? 1 : 0)) return std::nullopt;
    if (negative) return v == max + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(v);
    return static_cast<long long>(v);
}

}  // namespace plenvix
