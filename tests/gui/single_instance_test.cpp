// One window per session: a second start of the program hands its files to
// the window of this process and ends.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/gui/single_instance.h"
#include "build_settings.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

// The window program started in `cwd` with `args`, as the shell starts it.
class SecondStart {
public:
    SecondStart(const std::filesystem::path& cwd, std::vector<std::string> args) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            std::string program = std::string(PLENVIX_BUILD_DIR) + "/src/app/gui/plenvix-converter";
            std::vector<char*> argv{program.data()};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~SecondStart() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // True once it has ended; its status then in `status`.
    bool ended() {
        int st = 0;
        if (!ended_ && waitpid(pid_, &st, WNOHANG) == pid_) {
            ended_ = true;
            status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        return ended_;
    }
    int status = -2;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

class SingleWindow : public WindowTest {
protected:
    std::string listing(std::initializer_list<const char*> names) {
        std::string out = "choosen Files:\n\n";
        for (const char* n : names) out += std::string("  ") + n + "\n";
        return out + "\n\n";
    }
};

TEST_F(SingleWindow, ASecondStartHandsItsFilesOverAndEnds) {
    std::filesystem::create_directories(path("sub"));
    for (const char* name : {"a.log", "b.log", "c.log", "sub/d.log"}) write_file(path(name), "$GPTXT,a log\n");
    start({"/opt/plenvix-converter", "a.log"});
    SingleInstance instance;
    instance.serve(frame);
    const std::size_t before = log_text().size();

    // Soon after the window's own listing (several logs opened at once),
    // the handed files join it.
    SecondStart second(dir_, {"b.log"});
    ASSERT_TRUE(wait_until([&] { return second.ended(); }, 15000)) << "the second start did not end";
    EXPECT_EQ(second.status, 0);
    ASSERT_TRUE(wait_until([&] { return panel->files().size() == 2; }, 3000)) << log_text();
    EXPECT_EQ(log_text().substr(before), listing({"a.log", "b.log"}));

    // Later, a start's files are the new list; one without files changes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    SecondStart bare(dir_, {});
    ASSERT_TRUE(wait_until([&] { return bare.ended(); }, 15000));
    EXPECT_EQ(bare.status, 0);
    SecondStart third(dir_ / "sub", {"../c.log", "d.log"});
    ASSERT_TRUE(wait_until([&] { return third.ended(); }, 15000));
    EXPECT_EQ(third.status, 0);
    ASSERT_TRUE(wait_until([&] { return panel->files().size() == 2 && panel->files()[1] == path("sub/d.log").string(); }))
        << log_text();
    EXPECT_EQ(log_text().substr(before), listing({"a.log", "b.log"}) + listing({"c.log", "d.log"}));
}

TEST_F(SingleWindow, FilesHandedOverDuringACommandAreListedAfterIt) {
    write_file(path("b.log"), "$GPTXT,a log\n");
    start();
    SingleInstance instance;
    instance.serve(frame);
    std::vector<std::string> during;
    std::size_t before = 0;
    bool ended = false;
    int status = -2;
    // The file dialog of "Choose files" stands open, its command running.
    dialogs.while_open = [&] {
        before = log_text().size();
        SecondStart second(dir_, {"b.log"});
        ended = wait_until([&] { return second.ended(); }, 15000);
        status = second.status;
        settle(800);
        during = panel->files();
    };
    press(panel->Choose_Button);
    ASSERT_TRUE(ended);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(during.empty());
    ASSERT_TRUE(wait_until([&] { return panel->files().size() == 1; })) << log_text();
    EXPECT_EQ(log_text().substr(before), listing({"b.log"}));
}

}  // namespace
}  // namespace plenvix::test
