/*
 * Passes a message between two processes as a WM_COPYDATA: hand_to_running_window finds the
 * message-only window by its class and waits for the answer, and receive, that window's procedure,
 * gives the bytes to the function stored by receive_handed_messages. An answer counts as taken
 * only when it is TRUE. Outside Windows both entry points return false.
 */
#include "platform/window_handoff.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plenvix {

#ifdef _WIN32
namespace {

const wchar_t kReceiverClass[] = L"PlenvixConverter.HandedFiles";
const ULONG_PTR kFilesTag = 0x504C4658;  // "PLFX": a message of ours, not another program's

std::function<void(std::string)>& receiver() {
    static std::function<void(std::string)> take;
    return take;
}

LRESULT CALLBACK receive(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
        // FALSE makes hand_to_running_window return false in the sender, the same result as
        // finding no window.
        if (data->dwData != kFilesTag || !receiver()) return FALSE;
        // The bytes are valid only while this message is handled, so they are copied, by count and
        // not up to a terminator.
        receiver()(std::string(static_cast<const char*>(data->lpData), data->cbData));
        return TRUE;
    }
    return DefWindowProcW(h, msg, w, l);
}

}  // namespace

bool hand_to_running_window(const std::string& message) {
    HWND target = FindWindowExW(HWND_MESSAGE, nullptr, kReceiverClass, nullptr);
    if (!target) return false;
    // The process the user just started may give the foreground away; the
    // running one may not take it by itself.
    AllowSetForegroundWindow(ASFW_ANY);
    COPYDATASTRUCT data{kFilesTag, static_cast<DWORD>(message.size()), const_cast<char*>(message.data())};
    DWORD_PTR answer = FALSE;
    if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                             &answer)) {
        return false;
    }
    return answer == TRUE;
}

bool receive_handed_messages(std::function<void(std::string)> take) {
    // Stored before the window exists, since receive answers FALSE while it is empty.
    receiver() = std::move(take);
    WNDCLASSW wc{};
    wc.lpfnWndProc = receive;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kReceiverClass;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    return CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr) !=
           nullptr;
}
#else
bool hand_to_running_window(const std::string&) { return false; }
bool receive_handed_messages(std::function<void(std::string)>) { return false; }
#endif

}  // namespace plenvix
