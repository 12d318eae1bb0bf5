/*
 * Checks utf8_to_cp437 in both directions: on Linux each of the 256 bytes goes through iconv to
 * UTF-8 and must convert back to itself, and a table of names then expects no value for characters
 * the code page lacks or malformed UTF-8.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <optional>
#include <string>

#include "text/cp437.h"

using namespace plenvix;

namespace {

// Every byte of the code page against glibc's own table of it: the UTF-8
// that iconv makes of the byte comes back as that byte.
TEST(Cp437, EveryByteIsTheCharacterIconvHasForIt) {
#ifdef _WIN32
    GTEST_SKIP() << "glibc's iconv, the table to compare with, is there on Linux only";
#else
    // The target encoding comes first, then the source; failure is -1 cast to iconv_t, not null.
    iconv_t to_utf8 = iconv_open("UTF-8", "CP437");
    ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP437";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE("byte " + std::to_string(b));
        char in = static_cast<char>(b);
        char out[8];
        char* in_at = &in;
        char* out_at = out;
        std::size_t in_left = 1, out_left = sizeof out;
        ASSERT_NE(iconv(to_utf8, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
        // iconv moves out_at past the last byte written and adds no terminator, so byte 0 gives a
        // string of length one.
        const std::string utf8(out, out_at);
        EXPECT_EQ(utf8_to_cp437(utf8), std::string(1, in)) << "iconv makes it \"" << utf8 << '"';
    }
    iconv_close(to_utf8);
#endif
}

TEST(Cp437, NamesItCannotHoldAreRefused) {
    // An empty name gives an empty string, not nullopt. The e after \xE1 is written \x65 because a
    // hex escape would swallow a plain e as another digit.
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::string> cp437;
    } cases[] = {
        {"nothing", "", std::string()},
        {"a name of letters and sharp s", "Straße Höhe.kml", std::string("Stra\xE1\x65 H\x94he.kml")},
        {"a currency sign of another code page", "\xE2\x82\xAC.kml", std::nullopt},  // €
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC.kml", std::nullopt},
        {"a character beyond the first plane", "\xF0\x9F\x98\x80", std::nullopt},
        {"a continuation byte first", "\x94he", std::nullopt},
        {"a sequence cut short", "H\xC3", std::nullopt},
        {"a sequence broken by ASCII", "H\xC3he", std::nullopt},
        {"a byte UTF-8 never uses", "\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437);
    }
}

}  // namespace
