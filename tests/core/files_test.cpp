#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/files.h"
#include "common/failure.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

class Files : public test::ScratchDir {};

// Deleting while the window pumps deletes as the plain call does, and its
// failure reaches the caller with the same report.
TEST_F(Files, DeletingWhilePumpingDeletesAndReportsAsWithout) {
    test::write_file(path("big.kml"), std::string(8 << 20, 'x'));
    int pumps = 0;
    delete_file(path("big.kml"), [&pumps] { ++pumps; });
    EXPECT_FALSE(fs::exists(path("big.kml")));

    std::string plain, pumping;
    try {
        delete_file(path("gone.kml"));
    } catch (const Failure& e) {
        plain = e.what();
    }
    try {
        delete_file(path("gone.kml"), [&pumps] { ++pumps; });
    } catch (const Failure& e) {
        pumping = e.what();
    }
    EXPECT_NE(plain.find("cannot delete"), std::string::npos) << plain;
    EXPECT_EQ(pumping, plain);
}

}  // namespace
