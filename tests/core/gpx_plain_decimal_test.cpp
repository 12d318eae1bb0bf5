/*
 * Checks a decimal text form for doubles: values the float text form would write with an exponent
 * are spelled out digit by digit, all others match that form exactly, and the appending variant
 * adds to a string without clearing it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "text/number_text.h"
#include "text/plain_decimal.h"

using namespace plenvix;

// The text keeps twelve significant digits, as the float text form does: 1234567890123.0 comes out
// as 1234567890120.0 and 48.21370166666667 as 48.2137016667.
TEST(PlainDecimal, WritesExponentFormsOutAndLeavesTheRest) {
    struct Case {
        double v;
        std::string text;
    } cases[] = {
        // where the float text form uses an exponent
        {0.00001, "0.00001"},
        {-0.00001, "-0.00001"},
        {0.0000123456789012, "0.0000123456789012"},
        {-1.5e-7, "-0.00000015"},
        {4.99999e-05, "0.0000499999"},
        {1e-300, "0." + std::string(299, '0') + "1"},
        {1234567890123.0, "1234567890120.0"},
        {-1e15, "-1000000000000000.0"},
        {9.99999999999e+11, "999999999999.0"},
        // where it doesn't: exactly as it is
        {0.0001, "0.0001"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {2.0, "2.0"},
        {174.5, "174.5"},
        {48.21370166666667, "48.2137016667"},
        {123456789012.0, "123456789012.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(plain_decimal(c.v), c.text) << float_text(c.v);
}

TEST(PlainDecimal, AppendsToWhatIsThere) {
    std::string out = "lon=\"";
    append_plain_decimal(out, -2.5e-06);
    out += '"';
    EXPECT_EQ(out, "lon=\"-0.0000025\"");
}
