// opened_window PROGRAM LOG SCREENSHOT [HOLD [LOG2]]: waits for the window
// program that something else started (the shell, opening a file) from the
// file PROGRAM, checks that its log lists the file LOG as chosen, saves a
// picture of the window as a BMP file, presses Exit and checks that the
// program ended with status 0. With HOLD, it waits for that file to exist
// before Exit, so that the caller can do things while the window runs; with
// LOG2 (a second file the caller opened meanwhile), it then checks that the
// running window lists LOG2 too and that no second process of PROGRAM is
// left. The log text goes to standard output as UTF-8; the status is 0 when
// all of that worked.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "window_probe.h"

namespace {

using namespace winprobe;

std::wstring image_of(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD n = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &n)) return L"";
    path.resize(n);
    return path;
}

// A running process of PROGRAM, opened to be watched; none yet: nullptr.
HANDLE process_of(const std::wstring& program, DWORD& pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE found = nullptr;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!p) continue;
        if (_wcsicmp(image_of(p).c_str(), program.c_str()) == 0) {
            found = p;
            pid = entry.th32ProcessID;
        } else {
            CloseHandle(p);
        }
    }
    CloseHandle(snapshot);
    return found;
}

int processes_of(const std::wstring& program) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!p) continue;
        if (_wcsicmp(image_of(p).c_str(), program.c_str()) == 0) ++count;
        CloseHandle(p);
    }
    CloseHandle(snapshot);
    return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4 || argc > 6) fail("usage: opened_window PROGRAM LOG SCREENSHOT.bmp [HOLD [LOG2]]");
    const std::wstring program = argv[1], log = argv[2], picture = argv[3];

    HANDLE process = nullptr;
    DWORD pid = 0;
    if (!wait_for([&] { return (process = process_of(program, pid)) != nullptr; }, 60)) {
        fail("no process of " + utf8(program) + " came up");
    }
    HWND frame = nullptr;
    if (!wait_for([&] { return (frame = frame_of(pid)) != nullptr; }, 60)) fail("no window came up");

    HWND logger = log_of(controls_of(frame));
    std::wstring text;
    if (!wait_for([&] {
            text = text_of(logger);
            return text.find(L"choosen Files:") != std::wstring::npos && text.find(log) != std::wstring::npos;
        }, 30)) {
        fail("the log does not list the opened file:\n" + utf8(text));
    }
    Sleep(500);  // the last repaints
    UpdateWindow(frame);
    save_picture(frame, picture);
    std::fwrite(utf8(text).data(), 1, utf8(text).size(), stdout);
    std::fflush(stdout);

    if (argc >= 5) {
        const std::wstring hold = argv[4];
        if (!wait_for([&] { return GetFileAttributesW(hold.c_str()) != INVALID_FILE_ATTRIBUTES; }, 900)) {
            fail("the caller did not let go");
        }
    }
    if (argc == 6) {
        const std::wstring log2 = argv[5];
        const std::size_t shown = text.size();
        if (!wait_for([&] {
                text = text_of(logger);
                return text.find(log2, shown) != std::wstring::npos;
            }, 30)) {
            fail("the running window does not list the file opened second:\n" + utf8(text));
        }
        if (!wait_for([&] { return processes_of(program) == 1; }, 30)) {
            fail(std::to_string(processes_of(program)) + " processes of the window run, not one");
        }
        std::fwrite(utf8(text.substr(shown)).data(), 1, utf8(text.substr(shown)).size(), stdout);
        std::fflush(stdout);
    }

    click(find(controls_of(frame), L"Button", L"Exit"), false);
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0) fail("Exit did not end the program");
    DWORD status = 1;
    GetExitCodeProcess(process, &status);
    if (status != 0) fail("the program ended with status " + std::to_string(status));
    return 0;
}
