#pragma once
// Opening a file with the program the desktop has for its type, as a double
// click in the file manager does: xdg-open on Linux, the shell's "open"
// verb on Windows. No shell command line is built: the path is one argument.
#include <filesystem>
#include <functional>
#include <string>

namespace plenvix {

enum class Opened { yes, no_program, failed };

struct OpenResult {
    Opened how;
    std::string why;  // with Opened::failed: what went wrong
};

// How long the launcher is waited for. Some launchers (xdg-open outside a
// desktop session) run the program in the foreground and return only when
// it ends: one that is still running by then counts as opened.
inline constexpr int open_wait_ms = 3000;

// Opens `file` (made full against the current directory) with the default
// program of its type. `pump` is called while the launcher is waited for.
OpenResult open_with_default_program(const std::filesystem::path& file, const std::function<void()>& pump = {});

// Opens a web address in the default browser, the same way; the browser's
// own messages go nowhere.
OpenResult open_address(const std::string& url, const std::function<void()>& pump = {});

}  // namespace plenvix
