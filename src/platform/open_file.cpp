#include "platform/open_file.h"

#include <chrono>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace fs = std::filesystem;

namespace plenvix {

#ifdef _WIN32
namespace {

OpenResult shell_open(const std::wstring& target) {
    // Handlers may be shell extensions that need COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No dialog of the shell's ("How do you want to open this file?"): the
    // caller reports a missing program itself.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool ok = ShellExecuteExW(&info) != FALSE;
    const DWORD error = ok ? 0 : GetLastError();
    if (SUCCEEDED(com)) CoUninitialize();
    if (ok) return {Opened::yes, {}};
    const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
    if (error == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC) return {Opened::no_program, {}};
    return {Opened::failed, std::system_category().message(static_cast<int>(error))};
}

}  // namespace

OpenResult open_with_default_program(const fs::path& file, const std::function<void()>&) {
    std::error_code ec;
    return shell_open(fs::absolute(file, ec).wstring());
}

OpenResult open_address(const std::string& url, const std::function<void()>&) {
    return shell_open(fs::u8path(url).wstring());
}
#else
namespace {

// xdg-open's exit statuses (its manual page).
constexpr int xdg_no_tool = 3;  // no program for the type, nor any fallback
constexpr int xdg_failed = 4;

OpenResult from_status(int status) {
    if (!WIFEXITED(status)) return {Opened::failed, "xdg-open ended by signal " + std::to_string(WTERMSIG(status))};
    switch (WEXITSTATUS(status)) {
        case 0: return {Opened::yes, {}};
        case xdg_no_tool: return {Opened::no_program, {}};
        case xdg_failed: return {Opened::failed, "the program for the type failed"};
        default: return {Opened::failed, "xdg-open exit status " + std::to_string(WEXITSTATUS(status))};
    }
}

OpenResult xdg_open(std::string target, const std::function<void()>& pump) {
    // The launcher and the program it starts keep off the log: their
    // messages would land in the log text (standard output of the
    // command-line tool, the window's log).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    char program[] = "xdg-open";
    char* argv[] = {program, target.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {Opened::failed, std::string("cannot start xdg-open: ") + std::strerror(spawned)};

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(open_wait_ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return from_status(status);
        if (done < 0 && errno != EINTR) return {Opened::failed, std::string("xdg-open: ") + std::strerror(errno)};
        if (std::chrono::steady_clock::now() >= until) break;
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still running: the program has the file. Its end is collected aside,
    // so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {Opened::yes, {}};
}

}  // namespace

OpenResult open_with_default_program(const fs::path& file, const std::function<void()>& pump) {
    std::error_code ec;
    // Full, so it begins with "/": xdg-open takes nothing for an option or a URL.
    std::string path = fs::absolute(file, ec).string();
    if (ec) return {Opened::failed, ec.message()};
    return xdg_open(path, pump);
}

OpenResult open_address(const std::string& url, const std::function<void()>& pump) { return xdg_open(url, pump); }
#endif

}  // namespace plenvix
