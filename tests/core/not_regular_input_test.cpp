// Inputs that are no regular file: a folder, a device, a FIFO. The run and
// the compression tool refuse each before anything is read or written.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/core/compress.h"
#include "app/core/run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

class NotRegular : public test::ScratchDir {
protected:
    // `input` (a full path) given to the run and to the compression tool:
    // each reports `report` and ends, and its folder holds what it held.
    void expect_refused(const fs::path& input, const std::string& report) {
        const std::vector<std::string> before = names_in(input.parent_path());
        {
            SCOPED_TRACE("the run");
            test::RecordingHost host;  // answers No: a log without fixes would be converted, never deleted
            Log log(host);
            FileList files{input.u8string()};
            EXPECT_FALSE(KML_Erstellen("Hoehe_Boden", files, log));
            EXPECT_EQ(host.errors, "Error: " + report + "\n");
            EXPECT_NE(host.text.find("please wait ...\nError: "), std::string::npos) << host.text;
            EXPECT_TRUE(host.questions.empty()) << "the fix test has read it";
            EXPECT_EQ(files, FileList{input.u8string()});
            EXPECT_EQ(names_in(input.parent_path()), before);
        }
        {
            SCOPED_TRACE("the compression tool");
            test::RecordingHost host;
            Log log(host);
            EXPECT_FALSE(Files_for_kml2kmz({input.u8string()}, log));
            EXPECT_EQ(host.errors, "Error: " + report + "\n");
            EXPECT_EQ(names_in(input.parent_path()), before);
        }
    }
};

TEST_F(NotRegular, AFolderIsRefused) {
    fs::create_directory(path("folder.log"));
    expect_refused(path("folder.log"), "cannot read 'folder.log': it is a directory");
}

TEST_F(NotRegular, ADeviceIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "devices have no path in a folder on Windows";
#else
    // Through a link, as a user's shortcut would be, and by its own name:
    // its outputs would go into /dev.
    fs::create_symlink("/dev/null", path("null.log"));
    expect_refused(path("null.log"), "cannot read 'null.log': it is not a regular file");
    expect_refused("/dev/null", "cannot read 'null': it is not a regular file");
#endif
}

#ifndef _WIN32
// A FIFO whose readers never wait: a writer comes to each and leaves at
// once, so that a fault of the refusal shows as a failure, not a hang.
class Fifo {
public:
    explicit Fifo(const fs::path& p) : path_(p) {
        made_ = ::mkfifo(p.c_str(), 0644) == 0;
        if (!made_) return;
        writer_ = std::thread([this] {
            while (!done_) {
                int fd = ::open(path_.c_str(), O_WRONLY);  // waits for a reader
                if (fd >= 0) ::close(fd);
            }
        });
    }
    ~Fifo() {
        if (!made_) return;
        done_ = true;
        int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);  // lets a waiting writer go
        writer_.join();
        if (reader >= 0) ::close(reader);
    }
    bool made() const { return made_; }

private:
    fs::path path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::thread writer_;
};
#endif

TEST_F(NotRegular, AFifoIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs in folders";
#else
    Fifo fifo(path("fifo.log"));
    ASSERT_TRUE(fifo.made());
    expect_refused(path("fifo.log"), "cannot read 'fifo.log': it is not a regular file");
#endif
}

}  // namespace
