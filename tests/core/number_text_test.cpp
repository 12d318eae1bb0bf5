#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "nmea/numbers.h"
#include "text/number_text.h"

using namespace plenvix;

TEST(FloatText, FollowsPercentTwelveGWithPointZero) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {2.0, "2.0"},
        {43.4, "43.4"},
        {2.0 / 3.0, "0.666666666667"},
        {0.0001, "0.0001"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.00001, "1e-05"},
        {-0.00001, "-1e-05"},
        {174.5, "174.5"},
        {463.0, "463.0"},
        {99.61908, "99.61908"},
        {123456789012.0, "123456789012.0"},
        {1234567890123.0, "1.23456789012e+12"},
        {16.39055166666667, "16.3905516667"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_text(c.v), c.text) << c.v;
}

TEST(FixedFormats, RoundLikePrintf) {
    EXPECT_EQ(fixed(33.20636, 2), "33.21");
    EXPECT_EQ(fixed(-0.001, 2), "-0.00");
    EXPECT_EQ(fixed(1000.0, 1), "1000.0");
    EXPECT_EQ(fixed(0.5, 0), "0");  // round half to even, as printf does
    EXPECT_EQ(fixed(95.0, 3), "95.000");
    struct Padded {
        long long v;
        int width;
        const char* text;
    } padded[] = {{5, 2, "05"}, {125, 2, "125"}, {0, 2, "00"}, {-5, 2, "-5"}, {-5, 3, "-05"}, {2006, 4, "2006"}, {7, 4, "0007"}};
    for (const auto& p : padded) {
        std::string s;
        append_int_padded(s, p.v, p.width);
        EXPECT_EQ(s, p.text) << p.v << " " << p.width;
    }
}

namespace {

// The texts as std::to_chars gives them: the quick paths must agree to the byte.
std::string reference_float_text(double v) {
    char buf[48];
    auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12).ptr;
    std::string s(buf, end);
    if (s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
    return s;
}

std::string reference_fixed(double v, int decimals) {
    char buf[400];
    auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
    return std::string(buf, end);
}

// Values of every magnitude the documents see, and the awkward ones: halves
// at the last written digit, powers of ten and their neighbours.
std::vector<double> awkward_values() {
    std::vector<double> v = {0.0, 1.0, 0.5, 0.125, 2.5, 1e-4, 1e-5, 1e11, 1e12, 99999999999.95, 999999999999.5,
                             0.00009999999999995, 5e-324, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 rnd(20240617);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    for (int e = -8; e <= 14; ++e) {
        for (int k = 0; k < 4000; ++k) v.push_back(unit(rnd) * std::pow(10.0, e));
        double p = std::pow(10.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    std::uniform_int_distribution<long long> digits(100000000000LL, 999999999999LL);
    for (int k = 0; k < 20000; ++k) {
        // Halfway between two twelve-digit texts, and a hair either side.
        double mid = (static_cast<double>(digits(rnd)) * 10 + 5) / std::pow(10.0, 1 + k % 16);
        v.insert(v.end(), {mid, std::nextafter(mid, 0.0), std::nextafter(mid, 1e300)});
    }
    std::uniform_int_distribution<long long> cents(0, 100000000LL);
    for (int k = 0; k < 20000; ++k) {
        // Halfway between two texts of one, two and three decimals.
        double mid = (static_cast<double>(cents(rnd)) + 0.5) / std::pow(10.0, 1 + k % 3);
        v.insert(v.end(), {mid, std::nextafter(mid, 0.0), std::nextafter(mid, 1e300)});
    }
    for (int k = 0; k < 20000; ++k) {
        // Coordinates as the logs give them, and speeds in km/h.
        double ddmm = std::floor(unit(rnd) * 1000) * 10 + static_cast<double>(cents(rnd) % 10000) / 1e4;
        v.push_back((std::floor(ddmm / 100.0) + ((ddmm / 100.0) - std::floor(ddmm / 100.0)) / 0.6));
        v.push_back(static_cast<double>(cents(rnd) % 20000) / 100 * 1.852 * 3);
    }
    const size_t n = v.size();
    for (size_t k = 0; k < n; ++k) v.push_back(-v[k]);
    return v;
}

}  // namespace

TEST(FloatText, QuickPathsAgreeWithToChars) {
    int float_mismatches = 0, fixed_mismatches = 0;
    const std::vector<double> values = awkward_values();
    ASSERT_GT(values.size(), 400000u);
    for (double v : values) {
        std::string got;
        append_float_text(got, v);
        if (got != reference_float_text(v) && ++float_mismatches <= 5) {
            ADD_FAILURE() << "float text of " << v << ": " << got << " vs " << reference_float_text(v);
        }
        for (int d : {0, 1, 2, 3}) {
            std::string f;
            append_fixed(f, v, d);
            if (f != reference_fixed(v, d) && ++fixed_mismatches <= 5) {
                ADD_FAILURE() << "%." << d << "f of " << v << ": " << f << " vs " << reference_fixed(v, d);
            }
        }
    }
    EXPECT_EQ(float_mismatches, 0);
    EXPECT_EQ(fixed_mismatches, 0);
}

TEST(ReadNumber, AcceptsDecimalFormsOnly) {
    struct Case {
        const char* text;
        std::optional<double> v;
    } cases[] = {
        {"4814.9911", 4814.9911}, {" 17.93 ", 17.93}, {"+1.5", 1.5},   {"-2", -2.0},   {".5", 0.5},
        {"5.", 5.0},              {"1e3", 1000.0},    {"1E-2", 0.01},  {"2.5\n", 2.5}, {"", std::nullopt},
        {"   ", std::nullopt},    {"inf", std::nullopt}, {"nan", std::nullopt}, {"-inf", std::nullopt},
        {"0x1A", std::nullopt},   {"1.2.3", std::nullopt}, {"+-1", std::nullopt}, {".", std::nullopt},
        {"1e", std::nullopt},     {"12a", std::nullopt}, {"e5", std::nullopt},
        // Too large for a double: no value, as an empty field; too small: zero.
        {"1e999", std::nullopt},  {"-1e999", std::nullopt}, {"0045E847", std::nullopt}, {"1e309", std::nullopt},
        {"1e-999", 0.0},          {"1e308", 1e308},
    };
    for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.v) << '"' << c.text << '"';
}

TEST(ReadNumber, PlainDecimalsReadAsFromCharsReadsThem) {
    // Digit strings of every length around the 19 digits that the direct
    // path takes, with the point anywhere and leading zeros.
    std::mt19937_64 rnd(7);
    int mismatches = 0;
    for (int k = 0; k < 300000; ++k) {
        const int len = 1 + static_cast<int>(rnd() % 22);
        std::string text;
        for (int i = 0; i < len; ++i) text += static_cast<char>('0' + rnd() % 10);
        if (k % 4 == 0) text[0] = '0';
        if (k % 3 != 0) text.insert(rnd() % (text.size() + 1), 1, '.');
        double expected = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        auto got = read_number(text);
        auto negative = read_number("-" + text);
        if ((!got || *got != expected || !negative || *negative != -expected ||
             std::signbit(*negative) != !std::signbit(expected)) &&
            ++mismatches <= 5) {
            ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(std::signbit(*read_number("-0.000")));
}

TEST(ReadInteger, AcceptsSignAndBlanks) {
    struct Case {
        const char* text;
        std::optional<long long> v;
    } cases[] = {
        {"1", 1},           {" 1 ", 1},           {"+1", 1},          {"-7", -7},           {"01", 1},
        {"", std::nullopt}, {"1.0", std::nullopt}, {"1e0", std::nullopt}, {"x", std::nullopt}, {"- 1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_integer(c.text), c.v) << '"' << c.text << '"';
}
