#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace plenvix {

#ifdef _WIN32
namespace {
UINT previous_code_page = 0;
}

void use_utf8_console() {
    // The console's code page outlives the process (the command prompt keeps
    // it), so the one it had comes back at exit.
    previous_code_page = GetConsoleOutputCP();
    if (previous_code_page == 0 || previous_code_page == CP_UTF8) return;
    if (!SetConsoleOutputCP(CP_UTF8)) return;
    std::atexit([] { SetConsoleOutputCP(previous_code_page); });
}
#else
void use_utf8_console() {}
#endif

}  // namespace plenvix
