#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/spool.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

class SpoolTest : public test::ScratchDir {};

std::string read_back(Spool& spool, std::size_t piece) {
    spool.rewind();
    std::string out, buf(piece, '\0');
    while (std::size_t n = spool.read(buf.data(), buf.size())) out.append(buf.data(), n);
    return out;
}

// What is put aside comes back whole and in order, from memory, from the
// scratch file, or from both, and the scratch file is never seen by name.
TEST_F(SpoolTest, GivesBackWhatWasPutAside) {
    struct Case {
        const char* what;
        std::size_t memory_limit;
        std::size_t pieces;
    } cases[] = {
        {"nothing", 64, 0},
        {"memory alone", 1 << 20, 100},
        {"memory over several of its blocks, then the scratch file", 6 << 20, 700000},
        {"memory, then the scratch file", 64, 100},
        {"the scratch file alone", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Spool spool(dir_, c.memory_limit);
            std::string want;
            for (std::size_t k = 0; k < c.pieces; ++k) {
                std::string piece = std::to_string(k * 7919) + ",";
                ASSERT_TRUE(spool.append(piece.data(), piece.size()));
                want += piece;
            }
#ifndef _WIN32  // Windows shows an open file by its name
            EXPECT_TRUE(fs::is_empty(dir_));
#endif
            EXPECT_EQ(read_back(spool, 5), want);
            EXPECT_EQ(read_back(spool, 4096), want) << "a second reading";
        }
        EXPECT_TRUE(fs::is_empty(dir_)) << "the scratch file outlived the spool";
    }
}

TEST_F(SpoolTest, SaysSoWhenItCannotKeepTheBytes) {
    Spool spool(path("no such folder"), 8);
    EXPECT_TRUE(spool.append("12345678", 8));
    EXPECT_FALSE(spool.append("9", 1));
}

}  // namespace
