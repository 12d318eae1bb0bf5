#pragma once
// plenvix-cli in a child process, under conditions a test cannot set for
// itself: a file-size limit (writes beyond it fail as on a full disk), an
// unprivileged user (so that permission bits hold even when the tests run as
// root), standard output on a full device, and a small file system of its
// own. POSIX only: elsewhere `available` is false and the tests skip.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace plenvix::test::child {

#ifdef _WIN32
inline constexpr bool available = false;
#else
inline constexpr bool available = true;
#endif

struct Conditions {
    long long file_size_limit = -1;  // bytes, -1: none. SIGXFSZ is ignored, so a write beyond fails with EFBIG
    bool unprivileged = false;       // as user and group 65534 ("nobody") when the tests run as root
    bool log_to_full_device = false;  // standard output is /dev/full
};

// Runs plenvix-cli with `args` in `cwd`; status -1 if it did not exit.
CliResult run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd, const Conditions& c);

// plenvix-cli started in `cwd` and left running, its standard output on a
// pipe that is read as it arrives. It can be held and let go (SIGSTOP and
// SIGCONT), so that a test looks at its files while it stands still.
class Running {
public:
    Running(const std::vector<std::string>& args, const std::filesystem::path& cwd);
    ~Running();  // a child still there is killed
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    bool started() const { return pid_ > 0; }
    // The log as far as it has arrived.
    const std::string& out();
    // True while the child has not ended (it may be held).
    bool alive();
    void hold();
    void let_go();
    void signal(int sig);
    // Waits for the end: the exit status (-1 when a signal ended it), the
    // whole log and the error text.
    CliResult finish();

private:
    int pid_ = -1;
    int pipe_ = -1;
    std::FILE* err_ = nullptr;
    std::string out_;
    bool ended_ = false, eof_ = false;
    int status_ = 0;
};

// The unit in which a tmpfs counts the space of a file.
std::uintmax_t page_size();

// A tmpfs of `bytes` on the existing folder `dir`, seen only by this process
// and its children (a mount namespace of their own): it cannot outlive them.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path dir, std::uintmax_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }  // when not mounted

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_not_;
};

}  // namespace plenvix::test::child
