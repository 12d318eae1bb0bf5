// drive_window CONVERTER DIR LOG SCREENSHOT: starts the window program
// CONVERTER in DIR with LOG on its command line, and runs one conversion
// through its controls as a person would, with the messages that clicks and
// choices send (not simulated mouse input, which wine doesn't deliver
// reliably): ticks every KML option, picks "absolut" and "Hoehe_G-Force",
// presses Start, waits for the run's closing line, saves a picture of the
// window as a BMP file, presses Exit and checks that the program ended with
// status 0. The log text goes to standard output as UTF-8; the status is 0
// when all of that worked.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "window_probe.h"

namespace {

using namespace winprobe;

bool checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void choose(HWND combo, const wchar_t* item) {
    if (SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item)) == CB_ERR) {
        fail("no item " + utf8(item));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) fail("usage: drive_window CONVERTER DIR LOG SCREENSHOT.bmp");
    const std::wstring converter = argv[1], dir = argv[2], log = argv[3], picture = argv[4];

    std::wstring cmd = L"\"" + converter + L"\" \"" + log + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
        fail("cannot start " + utf8(converter));
    }
    WaitForInputIdle(pi.hProcess, 60000);
    HWND frame = nullptr;
    if (!wait_for([&] { return (frame = frame_of(pi.dwProcessId)) != nullptr; }, 60)) fail("no window came up");

    // The panel is built before the frame shows; its controls are all there.
    std::vector<Control> cs = controls_of(frame);
    HWND logger = log_of(cs);
    const std::wstring started = text_of(logger);
    if (started.find(L"choosen Files:") == std::wstring::npos || started.find(log) == std::wstring::npos) {
        fail("the log does not list the file of the command line:\n" + utf8(started));
    }

    HWND hoehe = find(cs, L"Button", L"H\u00f6he: ");
    HWND gesch = find(cs, L"Button", L"Geschwindigkeit");
    HWND besch = find(cs, L"Button", L"Beschleunigung");
    HWND details = find(cs, L"Button", L"");
    HWND gpx = find(cs, L"Button", L"GPX");
    HWND altitude = find(cs, L"ComboBox", L"Boden");
    HWND variant = find(cs, L"ComboBox", L"Speed_Speed");
    HWND start = find(cs, L"Button", L"Start");
    HWND exit_button = find(cs, L"Button", L"Exit");

    // GPX first: its handler clears the KML boxes, and each KML box clears GPX.
    click(gpx, true);
    if (!checked(gpx) || checked(details)) fail("ticking GPX did not clear the KML boxes");
    for (HWND box : {hoehe, gesch, besch, details}) click(box, true);
    if (checked(gpx) || !checked(hoehe) || !checked(gesch) || !checked(besch) || !checked(details)) {
        fail("the KML boxes are not as ticked");
    }
    choose(altitude, L"absolut");
    choose(variant, L"Hoehe_G-Force");

    click(start, false);  // the run pumps the window's events; don't wait inside it
    std::wstring text;
    if (!wait_for([&] { return (text = text_of(logger)).find(L"All Files are processed") != std::wstring::npos; },
                  600)) {
        fail("the run did not end:\n" + utf8(text));
    }
    Sleep(500);  // the last repaints
    UpdateWindow(frame);
    save_picture(frame, picture);
    std::fwrite(utf8(text).data(), 1, utf8(text).size(), stdout);
    std::fflush(stdout);

    click(exit_button, false);
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) fail("Exit did not end the program");
    DWORD status = 1;
    GetExitCodeProcess(pi.hProcess, &status);
    if (status != 0) fail("the program ended with status " + std::to_string(status));
    return 0;
}
