/*
 * Checks the program version derived from argv[0] and the text banner that shows it. The version
 * cases pass paths in and compare the bare name; the banner is then compared once as a whole
 * string and once row by row for its geometry, so a shifted row is reported by itself.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/gui/banner.h"
#include "build_settings.h"

using namespace plenvix;

TEST(ProgrammVersion, IsTheFileNameWithoutItsLastExtension) {
    struct Case {
        const char* argv0;
        const char* version;
    } cases[] = {
        {"logtool.2.exe", "logtool.2"},
        {"/usr/local/bin/plenvix-converter", "plenvix-converter"},
        {"./build.d/plenvix-converter", "plenvix-converter"},  // a dot in the directory stays out
        {"C.exe", "C"},
    };
    for (const auto& c : cases) EXPECT_EQ(Programm_Version(c.argv0), c.version) << c.argv0;
}

TEST(Banner, IsTheBoxToTheCharacter) {
    // Written out by hand for the default build settings.
    ASSERT_STREQ(settings::maker_url, "http://www.quorz.example");
    // Fatal on purpose: with other settings the literal below could not match.
    ASSERT_STREQ(settings::maker_email, "quorz@quorz.example");
    EXPECT_EQ(make_Banner("logtool.2"),
              "\n"
              "         ############## Quorz's Plenvix Converter ################\n"
              "         #                                                       #\n"
              "         #    E-Mail: quorz@quorz.example                        #\n"
              "         #   http://www.quorz.example                \\\\|//       #\n"
              "         #                                           (0^0)       #\n"
              "         ##### written by Quorz ###############--o00--(_)--00o--##\n"
              "Version: logtool.2\n");
}

TEST(Banner, BoxLinesAreFiftySevenWideWithTheFigureAtColumnFortyFive) {
    std::istringstream in(make_Banner("x"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "");
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(std::getline(in, line));
        SCOPED_TRACE(line);
        // Must stop the test on a wrong length, since the indexing and substr calls below rely on
        // 9 spaces of indent plus 57 box characters.
        ASSERT_EQ(line.size(), 9u + 57u);
        EXPECT_EQ(line.substr(0, 9), std::string(9, ' '));
        EXPECT_EQ(line[9], '#');
        EXPECT_EQ(line.back(), '#');
        if (k == 3) {
            // Offset 44 is column 45 counted from one. In the URL row, 4 characters of border and
            // indent, 24 of URL and 16 spaces make 44.
            EXPECT_EQ(line.substr(9 + 44, 5), "\\\\|//");
        } else if (k == 4) {
            EXPECT_EQ(line.substr(9 + 44, 5), "(0^0)");
        }
    }
    std::getline(in, line);
    EXPECT_EQ(line, "Version: x");
}
