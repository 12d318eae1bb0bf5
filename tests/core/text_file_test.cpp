// Documents are text: every line feed written is the platform's line end
// (CR LF on Windows), and nothing else in the text changes.
#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "support/test_support.h"

using namespace plenvix;

namespace {

class TextFileTest : public test::ScratchDir {};

TEST_F(TextFileTest, EveryLineFeedBecomesThePlatformLineEnd) {
    struct Case {
        std::vector<std::string> writes;
        const char* lf;    // the file elsewhere
        const char* crlf;  // the file on Windows
    } cases[] = {
        {{}, "", ""},
        {{"no line end"}, "no line end", "no line end"},
        {{"a\nb\n"}, "a\nb\n", "a\r\nb\r\n"},
        {{"\n\n"}, "\n\n", "\r\n\r\n"},
        {{"cr\r", "\nstays\r"}, "cr\r\nstays\r", "cr\r\r\nstays\r"},
        {{"split ", "line\n", "", "\n", "end"}, "split line\n\nend", "split line\r\n\r\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lf);
        {
            TextFile f(path("t.txt"), TextFile::Mode::create);
            for (const std::string& w : c.writes) f.write(w);
            f.close();
        }
#ifdef _WIN32
        EXPECT_EQ(test::read_file(path("t.txt")), c.crlf);
#else
        EXPECT_EQ(test::read_file(path("t.txt")), c.lf);
#endif
    }
}

}  // namespace
