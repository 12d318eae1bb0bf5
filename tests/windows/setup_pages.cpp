// setup_pages SETUP PROGRAM PICTURES: runs the setup program SETUP as a user
// does, its default on every page but the components, where the one that is
// off (the desktop shortcut) is ticked with the space bar: saves each page as
// PICTURES-N.bmp (1 the first), presses Next or Install until the last page,
// checks that this one
// offers to start the program, ticked, and presses Finish; then the program
// PROGRAM (the installed window) must come up, and end with status 0 when
// its Exit is pressed, and the setup must end with status 0. The pages'
// texts go to standard output as UTF-8, one page a paragraph.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "window_probe.h"

namespace {

using namespace winprobe;

// A visible, enabled button of the setup with one of these texts.
HWND button(HWND frame, std::initializer_list<const wchar_t*> texts) {
    for (const Control& c : controls_of(frame)) {
        if (_wcsicmp(c.cls.c_str(), L"Button") != 0 || !IsWindowVisible(c.hwnd) || !IsWindowEnabled(c.hwnd)) continue;
        for (const wchar_t* t : texts) {
            if (c.text == t) return c.hwnd;
        }
    }
    return nullptr;
}

std::wstring page_text(HWND frame) {
    std::wstring out;
    for (const Control& c : controls_of(frame)) {
        if (IsWindowVisible(c.hwnd) && !c.text.empty()) out += c.text + L"\n";
    }
    return out;
}

DWORD process_with_image(const std::wstring& program, HANDLE& handle) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    DWORD found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!p) continue;
        std::wstring path(32768, L'\0');
        DWORD n = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(p, 0, path.data(), &n) && _wcsicmp(path.substr(0, n).c_str(), program.c_str()) == 0) {
            found = entry.th32ProcessID;
            handle = p;
        } else {
            CloseHandle(p);
        }
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) fail("usage: setup_pages SETUP PROGRAM PICTURES");
    const std::wstring setup = argv[1], program = argv[2], pictures = argv[3];

    std::wstring line = L"\"" + setup + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        fail("cannot start the setup");
    }
    CloseHandle(pi.hThread);
    HWND frame = nullptr;
    if (!wait_for([&] { return (frame = frame_of(pi.dwProcessId)) != nullptr; }, 60)) fail("the setup shows no window");

    HWND finish = nullptr;
    for (int page = 1;; ++page) {
        HWND next = nullptr;
        // The page of the files stays until they are in.
        if (!wait_for([&] {
                finish = button(frame, {L"&Finish"});
                next = finish ? nullptr : button(frame, {L"&Next >", L"&Install"});
                return finish || next;
            }, 120)) {
            fail("page " + std::to_string(page) + " has no Next, Install or Finish:\n" + utf8(page_text(frame)));
        }
        // The page drawn; the page of the files enables Next for a moment
        // before it goes on to the last page by itself.
        Sleep(700);
        if (button(frame, {L"&Finish"}) != finish ||
            (!finish && button(frame, {L"&Next >", L"&Install"}) != next)) {
            --page;
            continue;
        }
        save_picture(frame, pictures + L"-" + std::to_wstring(page) + L".bmp");
        std::string text = utf8(page_text(frame)) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (finish) break;
        if (page > 12) fail("more pages than the setup has");
        for (const Control& c : controls_of(frame)) {
            if (_wcsicmp(c.cls.c_str(), L"SysTreeView32") != 0 || !IsWindowVisible(c.hwnd)) continue;
            LPARAM item = SendMessageW(c.hwnd, TVM_GETNEXTITEM, TVGN_ROOT, 0);
            SendMessageW(c.hwnd, TVM_SELECTITEM, TVGN_CARET, item);
            PostMessageW(c.hwnd, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageW(c.hwnd, WM_KEYUP, VK_SPACE, 0);
            Sleep(500);
            save_picture(frame, pictures + L"-" + std::to_wstring(page) + L"-ticked.bmp");
        }
        click(next, false);
        Sleep(500);
    }

    HWND start = nullptr;
    for (const Control& c : controls_of(frame)) {
        if (_wcsicmp(c.cls.c_str(), L"Button") == 0 && c.text.find(L"Start") == 0 && IsWindowVisible(c.hwnd)) start = c.hwnd;
    }
    if (!start) fail("the last page offers no start of the program:\n" + utf8(page_text(frame)));
    if (SendMessageW(start, BM_GETCHECK, 0, 0) != BST_CHECKED) fail("the last page's start is not ticked");
    click(finish, false);

    HANDLE window = nullptr;
    DWORD pid = 0;
    if (!wait_for([&] { return (pid = process_with_image(program, window)) != 0; }, 60)) fail("Finish did not start the program");
    HWND shown = nullptr;
    if (!wait_for([&] { return (shown = frame_of(pid)) != nullptr; }, 60)) fail("the started program shows no window");
    Sleep(1000);
    click(find(controls_of(shown), L"Button", L"Exit"), false);
    DWORD status = 1;
    if (WaitForSingleObject(window, 60000) != WAIT_OBJECT_0) fail("Exit did not end the program");
    GetExitCodeProcess(window, &status);
    if (status != 0) fail("the program ended with status " + std::to_string(status));
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) fail("the setup did not end");
    GetExitCodeProcess(pi.hProcess, &status);
    if (status != 0) fail("the setup ended with status " + std::to_string(status));
    return 0;
}
