// question_window CONVERTER DIR KEEP NOFIX PICTURES: the window program's
// questions under wine, driven with the messages a person's clicks send.
//  1. KEEP (a log with fixes of other talkers only) on the command line,
//     Start: the question about it has No as its default button; the close
//     box (WM_CLOSE) while it is open ends the program with status 0.
//  2. KEEP again, Start, No: the close box during the run asks "Stop and
//     exit?", Yes the default; Yes ends the program with status 0.
//  3. NOFIX (no fix at all), Start: Yes is the default; Yes, and the log
//     says what became of the file; Exit ends the program.
// Pictures of the two questions go to PICTURES as question.bmp and stop.bmp;
// the log of the third run goes to standard output as UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

#include "window_probe.h"

namespace {

using namespace winprobe;

struct Program {
    PROCESS_INFORMATION pi{};
    HWND frame = nullptr;
    std::vector<Control> controls;
};

Program start(const std::wstring& converter, const std::wstring& dir, const std::wstring& log) {
    Program p;
    std::wstring cmd = L"\"" + converter + L"\" \"" + log + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &p.pi)) {
        fail("cannot start " + utf8(converter));
    }
    WaitForInputIdle(p.pi.hProcess, 60000);
    if (!wait_for([&] { return (p.frame = frame_of(p.pi.dwProcessId)) != nullptr; }, 60)) fail("no window came up");
    p.controls = controls_of(p.frame);
    return p;
}

// A visible top-level window of the program with this title.
HWND window_titled(const Program& p, const std::wstring& title) {
    struct Search {
        DWORD pid;
        const std::wstring& title;
        HWND found;
    } s{p.pi.dwProcessId, title, nullptr};
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || !IsWindowVisible(h) || text_of(h) != s->title) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND wait_for_window(const Program& p, const std::wstring& title) {
    HWND w = nullptr;
    if (!wait_for([&] { return (w = window_titled(p, title)) != nullptr; }, 120)) fail("no \"" + utf8(title) + "\"");
    Sleep(500);  // drawn
    return w;
}

bool is_default(HWND button) { return (GetWindowLongW(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; }

void expect_default(HWND question, const wchar_t* yes_or_no) {
    std::vector<Control> cs = controls_of(question);
    HWND yes = find(cs, L"Button", L"&Yes"), no = find(cs, L"Button", L"&No");
    const bool want_yes = std::wstring(yes_or_no) == L"Yes";
    if (is_default(yes) != want_yes || is_default(no) == want_yes) {
        fail("the question's default button is not " + utf8(yes_or_no));
    }
}

void ends_with_zero(const Program& p, const char* after) {
    if (WaitForSingleObject(p.pi.hProcess, 60000) != WAIT_OBJECT_0) fail(std::string(after) + " did not end the program");
    DWORD status = 1;
    GetExitCodeProcess(p.pi.hProcess, &status);
    if (status != 0) fail(std::string(after) + ": the program ended with status " + std::to_string(status));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) fail("usage: question_window CONVERTER DIR KEEP NOFIX PICTURES");
    const std::wstring converter = argv[1], dir = argv[2], keep = argv[3], nofix = argv[4], pictures = argv[5];
    const std::wstring question_title = L"No Fix in NMEA-Log found";

    Program a = start(converter, dir, keep);
    click(find(a.controls, L"Button", L"Start"), false);
    HWND q = wait_for_window(a, question_title);
    expect_default(q, L"No");
    save_picture(q, pictures + L"\\question.bmp");
    PostMessageW(a.frame, WM_CLOSE, 0, 0);
    ends_with_zero(a, "the close box during the question");

    Program b = start(converter, dir, keep);
    click(find(b.controls, L"Button", L"Start"), false);
    q = wait_for_window(b, question_title);
    click(find(controls_of(q), L"Button", L"&No"), false);
    Sleep(300);
    PostMessageW(b.frame, WM_CLOSE, 0, 0);
    HWND stop = wait_for_window(b, L"Stop and exit?");
    save_picture(stop, pictures + L"\\stop.bmp");
    HWND stop_yes = GetDlgItem(stop, IDYES);
    if (!stop_yes || !is_default(stop_yes)) fail("Yes is not the stop question's default button");
    PostMessageW(stop, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(stop_yes));
    ends_with_zero(b, "Yes to stopping");

    Program c = start(converter, dir, nofix);
    HWND logger = log_of(c.controls);
    click(find(c.controls, L"Button", L"Start"), false);
    q = wait_for_window(c, question_title);
    expect_default(q, L"Yes");
    click(find(controls_of(q), L"Button", L"&Yes"), false);
    std::wstring text;
    if (!wait_for([&] { return (text = text_of(logger)).find(L"All Files are processed") != std::wstring::npos; }, 120)) {
        fail("the run did not end:\n" + utf8(text));
    }
    std::fwrite(utf8(text).data(), 1, utf8(text).size(), stdout);
    std::fflush(stdout);
    click(find(c.controls, L"Button", L"Exit"), false);
    ends_with_zero(c, "Exit");
    return 0;
}
