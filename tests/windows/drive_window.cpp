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
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "drive_window: %s\n", why.c_str());
    std::fflush(stderr);
    std::exit(1);
}

struct Control {
    HWND hwnd;
    std::wstring cls;
    std::wstring text;
};

std::wstring text_of(HWND h) {
    std::wstring t(static_cast<std::size_t>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    LRESULT n = SendMessageW(h, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(n));
    return t;
}

std::wstring class_of(HWND h) {
    wchar_t buf[256];
    int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

HWND frame_of(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } s{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || !IsWindowVisible(h) || GetParent(h)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::vector<Control> controls_of(HWND frame) {
    std::vector<Control> out;
    EnumChildWindows(
        frame,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<Control>*>(p)->push_back({h, class_of(h), text_of(h)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

HWND find(const std::vector<Control>& cs, const wchar_t* cls, const std::wstring& text) {
    for (const Control& c : cs) {
        if (_wcsicmp(c.cls.c_str(), cls) == 0 && c.text == text) return c.hwnd;
    }
    std::string seen;
    for (const Control& c : cs) seen += "\n  " + utf8(c.cls) + " \"" + utf8(c.text) + "\"";
    fail("no " + utf8(cls) + " \"" + utf8(text) + "\" in the window; it has:" + seen);
}

// What the control sends its parent when clicked; the toolkit's handler runs.
void click(HWND control, bool wait) {
    WPARAM w = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
    HWND parent = GetParent(control);
    if (wait) SendMessageW(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(control));
    else PostMessageW(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(control));
}

bool checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void choose(HWND combo, const wchar_t* item) {
    if (SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item)) == CB_ERR) {
        fail("no item " + utf8(item));
    }
}

// The window as the screen shows it, as a 24-bit BMP file.
void save_picture(HWND frame, const std::wstring& path) {
    RECT r;
    GetWindowRect(frame, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files are
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) fail("no bitmap for the picture");
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
    DWORD row = static_cast<DWORD>((w * 3 + 3) & ~3);
    DWORD size = row * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) fail("cannot write the picture");
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    std::fwrite(bits, 1, size, f);
    std::fclose(f);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

template <class F>
bool wait_for(F done, int seconds) {
    for (int k = 0; k < seconds * 10; ++k) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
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
    HWND logger = nullptr;
    for (const Control& c : cs) {
        if (_wcsicmp(c.cls.c_str(), L"Edit") == 0 && (GetWindowLongW(c.hwnd, GWL_STYLE) & ES_MULTILINE)) logger = c.hwnd;
    }
    if (!logger) fail("no log in the window");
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
