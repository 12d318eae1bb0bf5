#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    };
    for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.v) << '"' << c.text << '"';
    EXPECT_EQ(read_number("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("1e-999"), 0.0);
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
