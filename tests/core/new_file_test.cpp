#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/new_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using test::read_file;
using test::write_file;

namespace {

class NewFile : public test::ScratchDir {};

// Every name that is taken is passed over, its file untouched; the first
// free one is created, empty.
TEST_F(NewFile, ATakenNameGivesWayToTheNext) {
    struct Case {
        const char* what;
        std::vector<std::string> taken;
        int tries;
        const char* created;  // nullptr: none, all tries taken
    } cases[] = {
        {"the first name is free", {}, 3, "n0.part"},
        {"the first name is a user's file", {"n0.part"}, 3, "n1.part"},
        {"two names are taken", {"n0.part", "n1.part"}, 3, "n2.part"},
        {"every name is taken", {"n0.part", "n1.part"}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("f"));
        fs::create_directory(path("f"));
        for (const std::string& t : c.taken) write_file(path("f/" + t), "precious " + t);
        errno = 0;
        const fs::path got = create_new_file(path("f"), [](int k) { return "n" + std::to_string(k) + ".part"; }, c.tries);
        for (const std::string& t : c.taken) EXPECT_EQ(read_file(path("f/" + t)), "precious " + t);
        if (c.created) {
            EXPECT_EQ(got, path("f") / c.created);
            EXPECT_TRUE(fs::is_regular_file(got));
            EXPECT_EQ(fs::file_size(got), 0u);
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(errno, EEXIST);
        }
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(path("f")), fs::directory_iterator())),
                  c.taken.size() + (c.created ? 1 : 0));
    }
}

TEST_F(NewFile, AFolderThatIsMissingGivesNoFile) {
    errno = 0;
    EXPECT_TRUE(create_new_file(path("missing"), "x.", ".part").empty());
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(NewFile, RandomNamesAreNewEachTime) {
    std::set<fs::path> made;
    for (int k = 0; k < 50; ++k) {
        const fs::path p = create_new_file(dir_, "out.kmz.", ".part");
        ASSERT_FALSE(p.empty());
        const std::string name = p.filename().u8string();
        EXPECT_EQ(name.size(), std::string("out.kmz.").size() + 6 + std::string(".part").size()) << name;
        EXPECT_EQ(name.rfind("out.kmz.", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 5), ".part") << name;
        EXPECT_EQ(p.parent_path(), dir_);
        made.insert(p);
    }
    EXPECT_EQ(made.size(), 50u);
}

}  // namespace
