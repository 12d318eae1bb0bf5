#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plenvix {
namespace {

constexpr double pow10_table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t pow10_int[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL};

// Rounds `scaled` (a positive product of one multiplication, below 2^40) to
// the nearest integer. The product carries at most half a unit of 2^-13 of
// error, so a fraction that close to one half might round either way: then
// the caller takes the exact path instead.
bool round_scaled(double scaled, std::uint64_t& out) {
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;  // exact
    if (std::fabs(frac - 0.5) < 0x1p-11) return false;
    out = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    return true;
}

// Writes the `n` lowest decimal digits of `v`, zero-padded, ending at `end`.
char* put_digits(char* end, std::uint64_t v, int n) {
    for (int k = 0; k < n; ++k) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return end;
}

// The float text form of a value whose decimal exponent lies in [-4, 10],
// where "%.12g" writes it without an exponent. False when the value is not
// in that range or lies too close to a rounding boundary.
bool fast_float_text(std::string& out, double v) {
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e11)) return false;
    int e = 10;
    while (e > -4 && a < (e >= 0 ? pow10_table[e] : 1.0 / pow10_table[-e])) --e;
    const double scaled = a * pow10_table[11 - e];  // twelve digits before the point
    // Outside (1e11, 1e12) the guess of the exponent was off, or the rounding
    // carries into a thirteenth digit: leave those to the exact path.
    if (!(scaled > 1e11 && scaled < 1e12)) return false;
    std::uint64_t digits;
    if (!round_scaled(scaled, digits) || digits >= pow10_int[12]) return false;

    char buf[32];
    char* p = buf;
    if (std::signbit(v)) *p++ = '-';
    const int frac_digits = 11 - e;  // digits after the point, before trimming
    std::uint64_t int_part = digits / pow10_int[frac_digits];
    std::uint64_t frac_part = digits % pow10_int[frac_digits];
    int frac_len = frac_digits;
    while (frac_len > 0 && frac_part % 10 == 0) {
        frac_part /= 10;
        --frac_len;
    }
    if (e >= 0) {
        char tmp[16];
        char* end = tmp + sizeof tmp;
        char* start = put_digits(end, int_part, e + 1);
        std::memcpy(p, start, static_cast<size_t>(end - start));
        p += end - start;
    } else {
        *p++ = '0';
    }
    *p++ = '.';
    if (frac_len == 0) {
        *p++ = '0';  // a whole number gets ".0"
    } else {
        p = put_digits(p + frac_len, frac_part, frac_len) + frac_len;
    }
    out.append(buf, static_cast<size_t>(p - buf));
    return true;
}

// "%.<decimals>f" for values whose scaled product stays below 2^40.
bool fast_fixed(std::string& out, double v, int decimals) {
    if (decimals < 0 || decimals > 6) return false;
    const double a = std::fabs(v);
    const double scaled = a * pow10_table[decimals];
    if (!(scaled < 0x1p40)) return false;  // also NaN
    std::uint64_t r;
    if (!round_scaled(scaled, r)) return false;
    char buf[40];
    char* end = buf + sizeof buf;
    char* p = put_digits(end, r % pow10_int[decimals], decimals);
    if (decimals > 0) *--p = '.';
    std::uint64_t int_part = r / pow10_int[decimals];
    do {
        *--p = static_cast<char>('0' + int_part % 10);
        int_part /= 10;
    } while (int_part != 0);
    if (std::signbit(v)) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
    return true;
}

// The general path: std::to_chars, which rounds exactly.
void append_float_text_exact(std::string& out, double v) {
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

void append_fixed_exact(std::string& out, double v, int decimals) {
    char buf[400];  // "%.2f" of 1e308 needs 312 characters
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec == std::errc()) out.append(buf, end);
}

}  // namespace

void append_float_text(std::string& out, double v) {
    if (!fast_float_text(out, v)) append_float_text_exact(out, v);
}

std::string float_text(double v) {
    std::string s;
    append_float_text(s, v);
    return s;
}

void append_fixed(std::string& out, double v, int decimals) {
    if (!fast_fixed(out, v, decimals)) append_fixed_exact(out, v, decimals);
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
