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

// "00" to "99": two digits per division.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs digit_pairs;

// The twelve digits of v < 10^12, leading zeros included.
void twelve_digits(char* out, std::uint64_t v) {
    for (int k = 10; k >= 0; k -= 2) {
        std::memcpy(out + k, digit_pairs.text + 2 * (v % 100), 2);
        v /= 100;
    }
}

// 10^-5 to 10^11, for guessing the decimal exponent.
constexpr double pow10_from_minus5[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                        1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9, 1e10, 1e11};

// The float text form of a value whose decimal exponent lies in [-4, 10],
// where "%.12g" writes it without an exponent. False when the value is not
// in that range or lies too close to a rounding boundary.
char* fast_float_text(char* p, double v) {
    const double a = std::fabs(v);
    if (a == 0.0) {  // frequent: heights and speeds of nought
        const std::string_view nought = std::signbit(v) ? std::string_view("-0.0") : std::string_view("0.0");
        std::memcpy(p, nought.data(), nought.size());
        return p + nought.size();
    }
    if (!(a >= 1e-4 && a < 1e11)) return nullptr;
    // The binary exponent times log10(2), rounded down, is the decimal
    // exponent or one below it.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int b = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    int e = (b * 78913) >> 18;
    if (e < 10 && a >= pow10_from_minus5[e + 6]) ++e;
    if (e < -4) e = -4;
    const double scaled = a * pow10_table[11 - e];  // twelve digits before the point
    // Outside (1e11, 1e12) the guess of the exponent was off, or the rounding
    // carries into a thirteenth digit: leave those to the exact path.
    if (!(scaled > 1e11 && scaled < 1e12)) return nullptr;
    std::uint64_t digits;
    if (!round_scaled(scaled, digits) || digits >= pow10_int[12]) return nullptr;

    // Copies of fixed sizes only (no calls), reading past the twelve digits
    // into zeros and writing past the text into spare room.
    char d[24] = {};
    twelve_digits(d, digits);
    int last = 11;  // the last digit written: trailing zeros go
    while (last > 0 && d[last] == '0') --last;
    if (std::signbit(v)) *p++ = '-';
    if (e >= 0) {
        std::memcpy(p, d, 12);
        if (last <= e) {
            std::memcpy(p + e + 1, ".0", 2);  // a whole number gets ".0"
            p += e + 3;
        } else {
            std::memcpy(p + e + 2, d + e + 1, 11);
            p[e + 1] = '.';
            p += last + 2;
        }
    } else {
        std::memcpy(p, "0.0000", 6);  // "0." and -e-1 zeros
        p += 1 - e;
        std::memcpy(p, d, 12);
        p += last + 1;
    }
    return p;
}

// "%.<decimals>f" for values whose scaled product stays below 2^40.
char* fast_fixed(char* out, double v, int decimals) {
    if (decimals < 0 || decimals > 6) return nullptr;
    const double a = std::fabs(v);
    const double scaled = a * pow10_table[decimals];
    if (!(scaled < 0x1p40)) return nullptr;  // also NaN
    std::uint64_t r;
    if (!round_scaled(scaled, r)) return nullptr;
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
    const size_t n = static_cast<size_t>(end - p);
    std::memcpy(out, p, n);
    return out + n;
}

// The general path: std::to_chars, which rounds exactly.
char* float_text_exact(char* p, double v) {
    auto [end, ec] = std::to_chars(p, p + float_text_room - 2, v, std::chars_format::general, 12);
    (void)ec;  // the room always holds 12 significant digits
    const std::string_view text(p, static_cast<size_t>(end - p));
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    bool digits_only = i < text.size();
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            digits_only = false;
            break;
        }
    }
    if (digits_only) {
        std::memcpy(end, ".0", 2);
        end += 2;
    }
    return end;
}

char* fixed_exact(char* p, double v, int decimals) {
    auto [end, ec] = std::to_chars(p, p + fixed_room, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? end : p;
}

}  // namespace

char* put_float_text(char* p, double v) {
    if (char* end = fast_float_text(p, v)) return end;
    return float_text_exact(p, v);
}

char* put_fixed(char* p, double v, int decimals) {
    if (char* end = fast_fixed(p, v, decimals)) return end;
    return fixed_exact(p, v, decimals);
}

void append_float_text(std::string& out, double v) {
    char buf[float_text_room];
    out.append(buf, static_cast<size_t>(put_float_text(buf, v) - buf));
}

std::string float_text(double v) {
    std::string s;
    append_float_text(s, v);
    return s;
}

void append_fixed(std::string& out, double v, int decimals) {
    char buf[fixed_room];
    out.append(buf, static_cast<size_t>(put_fixed(buf, v, decimals) - buf));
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
