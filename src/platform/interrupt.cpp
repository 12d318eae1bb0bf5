#include "platform/interrupt.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <atomic>
#include <initializer_list>

namespace plenvix {
namespace {

// Set by the handler and nothing else; a second request sets it again.
// Lock-free, so that a signal handler (or Windows' handler thread) may set it.
std::atomic<bool> requested{false};
static_assert(ATOMIC_BOOL_LOCK_FREE == 2, "the interrupt flag must be lock-free");

}  // namespace

#ifdef _WIN32
namespace {

HANDLE handled = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        requested = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: give the clean-up its time.
        requested = true;
        if (handled) WaitForSingleObject(handled, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void catch_interrupts() {
    if (!handled) handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void interrupt_handled() {
    if (handled) SetEvent(handled);
}
#else
namespace {

void on_signal(int) { requested = true; }

}  // namespace

void catch_interrupts() {
    struct sigaction a {};
    a.sa_handler = on_signal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &a, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void interrupt_handled() {}
#endif

bool interrupt_requested() { return requested; }

}  // namespace plenvix
