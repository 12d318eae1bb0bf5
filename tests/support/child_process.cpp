/*
 * Starts plenvix-cli with fork and execv and hands back its exit status, log and error text. A
 * one-shot run normally sends both streams to temporary files, read once the child is reaped. A
 * long-lived one keeps its log on a nonblocking pipe that is drained bit by bit, while pid_,
 * ended_ and status_ record whether a child still has to be waited for. A child that cannot be set
 * up explains itself on its standard error and exits with 127.
 */
#include "support/child_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace fs = std::filesystem;

namespace plenvix::test::child {

#ifndef _WIN32
namespace {

constexpr uid_t nobody = 65534;

// Takes ownership of f and closes it. The child wrote through a copy of the same descriptor, so
// the shared offset stands at the end of its text until the rewind.
std::string read_all(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

[[noreturn]] void die(const char* what) {
    // Plain write(2): the child's stdio buffers are copies of the parent's.
    const char* why = std::strerror(errno);
    (void)!write(2, what, std::strlen(what));
    (void)!write(2, ": ", 2);
    (void)!write(2, why, std::strlen(why));
    (void)!write(2, "\n", 1);
    _exit(127);
}

// The command line of plenvix-cli with `args`, and execv's view of it.
std::vector<std::string> cli_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> argv{PLENVIX_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}
// The pointers lead into argv's own strings, so argv must stay alive and unchanged until execv,
// which finds the end of the list by the closing null.
std::vector<char*> argument_pointers(std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (std::string& a : argv) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

CliResult run_cli(const std::vector<std::string>& args, const fs::path& cwd, const Conditions& c) {
    std::vector<std::string> argv_s = cli_arguments(args);
    std::vector<char*> argv = argument_pointers(argv_s);
    const std::string dir = cwd.string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) return {-1, "", "no temporary file"};
    const bool drop = c.unprivileged && geteuid() == 0;
    std::fflush(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int log = c.log_to_full_device ? open("/dev/full", O_WRONLY) : fileno(out);
        if (in < 0 || log < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(fileno(err), 2) < 0) die("redirect");
        signal(SIGXFSZ, SIG_IGN);
        if (c.file_size_limit >= 0) {
            rlimit lim{static_cast<rlim_t>(c.file_size_limit), static_cast<rlim_t>(c.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) die("setrlimit");
        }
        // Groups go first and the user last: after setuid the process no longer has the right to
        // change its groups. The chdir that follows runs as the new user, who must be able to
        // enter the folder.
        if (drop && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) die("setuid");
        if (chdir(dir.c_str()) != 0) die("chdir");
        execv(argv[0], argv.data());
        die(argv[0]);
    }
    if (pid < 0) {
        std::fclose(out);
        std::fclose(err);
        return {-1, "", "fork failed"};
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(out), read_all(err)};
}

Running::Running(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> argv_s = cli_arguments(args);
    std::vector<char*> argv = argument_pointers(argv_s);
    const std::string dir = cwd.string();
    int fds[2];
    err_ = std::tmpfile();
    if (!err_ || pipe(fds) != 0) return;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(fds[1], 1) < 0 || dup2(fileno(err_), 2) < 0) die("redirect");
        close(fds[0]);
        close(fds[1]);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
        if (chdir(dir.c_str()) != 0) die("chdir");
        execv(argv[0], argv.data());
        die(argv[0]);
    }
    // As long as the parent held a write end, read would never report the end of the log and
    // finish() would loop for ever.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    pipe_ = fds[0];
    fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);
}

Running::~Running() {
    // SIGKILL also ends a held child. The wait afterwards reaps it, and ended_ keeps an already
    // reaped pid from being killed here.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
    }
    if (pipe_ >= 0) close(pipe_);
    if (err_) std::fclose(err_);
}

const std::string& Running::out() {
    char buf[4096];
    while (pipe_ >= 0 && !eof_) {
        const ssize_t n = read(pipe_, buf, sizeof buf);
        // Zero means that every write end is closed and the log is complete. A negative result,
        // such as EAGAIN from an empty pipe, ends only this call, and the next one reads on.
        if (n <= 0) {
            eof_ = n == 0;
            break;
        }
        out_.append(buf, static_cast<size_t>(n));
    }
    return out_;
}

bool Running::alive() {
    if (pid_ <= 0 || ended_) return false;
    // Without WUNTRACED a held child gives 0 here and counts as alive. Once the pid comes back the
    // child is reaped, so its status_ is kept for finish().
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

void Running::hold() {
    if (pid_ <= 0) return;
    kill(pid_, SIGSTOP);
    // Stopped for sure before the caller looks: waitpid reports the stop.
    int status = 0;
    while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    // The child may have ended before the stop reached it. This wait has then reaped it, and its
    // status must be kept because no later wait can fetch it.
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
        ended_ = true;
        status_ = status;
    }
}

void Running::let_go() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

void Running::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

CliResult Running::finish() {
    if (pid_ <= 0) return {-1, "", "not started"};
    let_go();
    // The pipe is emptied before the wait, since a child blocked on a full pipe would never exit.
    // Each poll gives up after 100 ms, and out() then takes what is there.
    while (!eof_) {
        pollfd p{pipe_, POLLIN, 0};
        poll(&p, 1, 100);
        out();
    }
    while (!ended_ && waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    std::FILE* err = err_;
    err_ = nullptr;
    return {WIFEXITED(status_) ? WEXITSTATUS(status_) : -1, out_, read_all(err)};
}

SmallDisk::SmallDisk(fs::path dir, std::uintmax_t bytes) : dir_(std::move(dir)) {
    // Once per process: a mount namespace of its own whose mounts don't
    // propagate back, so nothing mounted here is ever seen outside.
    static const std::string isolated = [] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("private mounts: ") + std::strerror(errno);
        }
        return std::string();
    }();
    if (!isolated.empty()) {
        why_not_ = isolated;
        return;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("plenvix-test", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_not_ = std::string("mount: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even while files on it are still open.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

std::uintmax_t page_size() { return static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)); }

#else

CliResult run_cli(const std::vector<std::string>&, const fs::path&, const Conditions&) {
    return {-1, "", "no child processes here"};
}
Running::Running(const std::vector<std::string>&, const fs::path&) {}
Running::~Running() = default;
const std::string& Running::out() { return out_; }
bool Running::alive() { return false; }
void Running::hold() {}
void Running::let_go() {}
void Running::signal(int) {}
CliResult Running::finish() { return {-1, "", "no child processes here"}; }
SmallDisk::SmallDisk(fs::path dir, std::uintmax_t) : dir_(std::move(dir)), why_not_("no tmpfs here") {}
SmallDisk::~SmallDisk() = default;
std::uintmax_t page_size() { return 4096; }

#endif

}  // namespace plenvix::test::child
