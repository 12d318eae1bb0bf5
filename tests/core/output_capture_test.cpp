// Standard output and standard error, however written, end up in the
// capture in the order they reached the system, byte for byte (no line end
// conversion, also on Windows), and each take() hands out only what is new.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include "platform/original_streams.h"
#include "platform/output_capture.h"

namespace plenvix {
namespace {

TEST(OutputCapture, TakesWhatBothStreamsWroteInOrder) {
    std::string first, second, third;
    {
        OutputCapture capture;
        ASSERT_TRUE(capture.active());
        std::printf("one\n");
        std::fflush(stdout);
        std::fprintf(stderr, "two\n");
        std::cout << "three" << std::flush;
        std::cerr << "four";
        first = capture.take();
        second = capture.take();
        std::puts("f\xC3\xBCnf");  // buffered: take() flushes it
        third = capture.take();
    }
    EXPECT_EQ(first, "one\ntwo\nthreefour");
    EXPECT_EQ(second, "");
    EXPECT_EQ(third, "f\xC3\xBCnf\n");
}

// The toolkit's diagnostics go past the capture, to the standard error the
// process had before.
TEST(OutputCapture, LeavesTheOriginalErrorOut) {
    std::string taken;
    {
        OutputCapture capture;
        ASSERT_TRUE(capture.active());
        std::fprintf(stderr, "ours\n");
        write_original_error("[the toolkit's diagnostic, expected here]\n");
        std::fprintf(stderr, "ours again\n");
        taken = capture.take();
    }
    EXPECT_EQ(taken, "ours\nours again\n");
}

}  // namespace
}  // namespace plenvix
