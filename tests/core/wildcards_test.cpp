#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>

#include "platform/wildcards.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

// A folder tree in memory, names compared as Windows does (case-free; the
// two umlauts here stand for the rest of the basic plane).
NameSystem system_of(std::map<std::string, std::vector<std::string>> folders) {
    return {[folders](const std::string& folder) {
                auto f = folders.find(folder);
                return f == folders.end() ? std::vector<std::string>{} : f->second;
            },
            [](char32_t c) -> char32_t {
                if (c < 128) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
                if (c == U'ü') return U'Ü';
                return c;
            }};
}

}  // namespace

TEST(Wildcards, MatchLikeAShell) {
    const NameSystem s = system_of({});
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.nmea", "ride.nmea", true},     {"*.nmea", "RIDE.NMEA", true},   {"*.nmea", "ride.nmea.bak", false},
        {"*.nma", "ride.nmaa", false},     {"r?de.*", "ride.log", true},     {"r?de.*", "rde.log", false},
        {"*", ".nmea", true},              {"a*b*c", "aXbYbZc", true},       {"a*b*c", "aXbYcZ", false},
        {"*ü*", "Tour Uber.nmea", false},  {"*ü*", "MÜLLER", true},          {"ride", "ride", true},
        {"?", "ü", true},                  {"**x", "x", true},               {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matches_wildcard(c.pattern, c.name, s), c.match) << c.pattern << " against " << c.name;
    }
}

TEST(Wildcards, ExpandEachFileArgumentInItsFolder) {
    const NameSystem s = system_of({
        {"", {".", "..", "b.nmea", "A.nmea", "c.txt", "a.NMEA.old"}},
        {"logs\\", {"day2.nmea", "day10.nmea", "day1.nmea"}},
        {"C:", {"x.nmea"}},
        {"D:/t/", {"Tour 1.nmea"}},
    });
    struct Case {
        std::vector<std::string> args, expanded;
    } cases[] = {
        // Sorted without case; the program's own path is never a pattern.
        {{"*.nmea", "--gpx", "*.nmea"}, {"*.nmea", "--gpx", "A.nmea", "b.nmea"}},
        // The folder as typed, with either separator or a drive's colon.
        {{"cli", "logs\\day?.nmea", "C:*.nmea", "D:/t/*"},
         {"cli", "logs\\day1.nmea", "logs\\day2.nmea", "C:x.nmea", "D:/t/Tour 1.nmea"}},
        // A pattern that matches nothing, or one in a folder's name, stays.
        {{"cli", "*.kml", "missing\\*.nmea", "l*s\\day1.nmea"}, {"cli", "*.kml", "missing\\*.nmea", "l*s\\day1.nmea"}},
        // Names without wildcards stay as they are, also missing ones.
        {{"cli", "--choice", "GPX", "nope.nmea", "logs\\"}, {"cli", "--choice", "GPX", "nope.nmea", "logs\\"}},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_wildcards(c.args, s), c.expanded);
}
