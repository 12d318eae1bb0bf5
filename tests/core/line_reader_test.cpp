/*
 * Checks how a log file is split into lines, by writing small or multi-megabyte files to a scratch
 * directory and comparing what comes back with expected lists. Two local helpers collect the
 * output: one pulls lines from a LineReader until next() returns false, the other gathers what
 * for_each_window_line hands to its callback. The tests run from fixed tables through block-sized
 * input to seeded random bytes, and end with paths that cannot be read as a file.
 */
#include <gtest/gtest.h>

#include <random>

#include "nmea/line_reader.h"
#include "support/test_support.h"

using namespace plenvix;
using plenvix::test::write_file;

namespace {

std::vector<std::string> all_lines(const std::filesystem::path& p) {
    LineReader r(p);
    std::vector<std::string> out;
    std::string_view line;
    while (r.next(line)) out.emplace_back(line);
    return out;
}

std::vector<std::string> window_lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    for_each_window_line(p, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

class LineReaderTest : public test::ScratchDir {};

// CR LF counts as one end, but CR CR LF as two: "a\r\r\nb" gives "a", "", "b". A final line end
// adds no empty line after it. The NUL case passes an explicit length, since building the string
// from the bare literal would stop at the NUL.
TEST_F(LineReaderTest, EveryLineEndConventionEndsALine) {
    struct Case {
        std::string content;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\n\r\nb\r", {"a", "", "b"}},
        {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
    };
    for (const auto& c : cases) {
        write_file(path("log"), c.content);
        EXPECT_EQ(all_lines(path("log")), c.lines) << testing::PrintToString(c.content);
    }
}

// The last line is dropped whether or not it is terminated, so files of one or two lines yield
// nothing.
TEST_F(LineReaderTest, WindowSkipsFirstAndLastLine) {
    struct Case {
        std::string content;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"one\n", {}},
        {"one\ntwo\n", {}},
        {"one\ntwo\nthree", {"two"}},
        {"one\r\ntwo\r\nthree\r\nfour\r\n", {"two", "three"}},
    };
    for (const auto& c : cases) {
        write_file(path("log"), c.content);
        EXPECT_EQ(window_lines(path("log")), c.lines) << testing::PrintToString(c.content);
    }
}

TEST_F(LineReaderTest, LinesAcrossBlockBoundariesAndHugeLines) {
    // A CR LF split by the 1 MiB read block must still end one line, and a
    // line longer than the block must come out whole.
    const size_t block = 1 << 20;
    std::string content(block - 1, 'a');
    // The CR is at offset block - 1, the last byte of the first block, and the LF at offset block
    // opens the next one.
    content += "\r\nsecond\n";
    content += std::string(3 * block + 17, 'b');
    content += "\rlast";
    write_file(path("big"), content);
    Lines lines = all_lines(path("big"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), block - 1);
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], std::string(3 * block + 17, 'b'));
    EXPECT_EQ(lines[3], "last");
    Lines window = window_lines(path("big"));
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0], "second");
    EXPECT_EQ(window[1].size(), 3 * block + 17);

    // With no line end at all, the single line is both first and last, so the window is empty.
    write_file(path("one-huge-line"), std::string(5 * block, ','));
    EXPECT_EQ(all_lines(path("one-huge-line")).size(), 1u);
    EXPECT_TRUE(window_lines(path("one-huge-line")).empty());
}

TEST_F(LineReaderTest, LineEndsAmongBytesNearThemAtEveryOffset) {
    // Bytes just below and above CR and LF, high bytes and NULs, with line
    // ends at every position of a word: the lines must be a plain split.
    const char alphabet[] = {'a', '\n', '\r', '\t', '\v', '\f', '\x0e', '\x0d', '\0', '\x8a', '\x8d', '\xff', ','};
    // The fixed seed makes each run produce the same contents, so a failure can be repeated.
    std::mt19937 rnd(11);
    for (int round = 0; round < 200; ++round) {
        std::string content;
        const int len = static_cast<int>(rnd() % 300);
        for (int i = 0; i < len; ++i) {
            // About one byte in three comes from the alphabet; the rest are digits.
            content += rnd() % 3 == 0 ? alphabet[rnd() % sizeof alphabet] : static_cast<char>('0' + rnd() % 10);
        }
        Lines expected;
        std::string current;
        for (size_t i = 0; i < content.size(); ++i) {
            const char c = content[i];
            if (c != '\n' && c != '\r') {
                current += c;
                continue;
            }
            expected.push_back(current);
            current.clear();
            // Step over the LF of a CR LF pair, or it would add a false empty line.
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        }
        // Only a non-empty unterminated tail counts as a line.
        if (!current.empty()) expected.push_back(current);
        write_file(path("log"), content);
        ASSERT_EQ(all_lines(path("log")), expected) << testing::PrintToString(content);
    }
}

TEST_F(LineReaderTest, MissingFileOrDirectoryIsAFailure) {
    EXPECT_THROW(LineReader(path("nope")), std::exception);
    EXPECT_THROW(LineReader{dir_}, std::exception);
}
