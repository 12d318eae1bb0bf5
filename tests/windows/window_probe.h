// Helpers of the programs that look at the window program under wine
// (drive_window, opened_window): its frame, controls and log text, the
// messages a click sends, and a picture of it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace winprobe {

// The first call only measures and the second fills the buffer. The length is passed explicitly,
// so no terminator is counted in n and the result is exactly the converted bytes; empty input
// gives an empty string.
inline std::string utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The message after the program's name, and the program ends with status 1.
[[noreturn]] inline void fail(const std::string& why) {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const wchar_t* name = self;
    for (DWORD k = 0; k < n; ++k) {
        // Each backslash moves name past it, so after the loop it points at the last path
        // component.
        if (self[k] == L'\\') name = self + k + 1;
    }
    std::fprintf(stderr, "%s: %s\n", utf8(name).c_str(), why.c_str());
    std::fflush(stderr);
    std::exit(1);
}

struct Control {
    HWND hwnd;
    std::wstring cls;
    std::wstring text;
};

// Asks by message because GetWindowText does not fetch the text of a control in another process.
// The buffer has one extra place for the terminator, which the final resize drops: "Log" needs 4
// places, and the returned 3 becomes the size.
inline std::wstring text_of(HWND h) {
    std::wstring t(static_cast<std::size_t>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    LRESULT n = SendMessageW(h, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(n));
    return t;
}

inline std::wstring class_of(HWND h) {
    wchar_t buf[256];
    int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

// Returns null when the process has no matching window yet, so a caller can poll for it.
inline HWND frame_of(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } s{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            // GetParent also gives the owner of a popup, so owned dialogs are passed over. TRUE
            // continues the enumeration, and the FALSE below stops it at the first match.
            if (owner != s->pid || !IsWindowVisible(h) || GetParent(h)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A snapshot that includes nested children. The texts are copies taken now, so call again to see
// later changes.
inline std::vector<Control> controls_of(HWND frame) {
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

// A control's text as the window shows it: without the "&" that marks its
// Alt letter ("&&" shows one "&").
inline std::wstring shown(const std::wstring& text) {
    std::wstring out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Skips the mark and keeps what follows: "&Open" gives "Open", "A && B" gives "A & B". A
        // lone "&" at the very end is kept.
        if (text[k] == L'&' && k + 1 < text.size()) ++k;
        out += text[k];
    }
    return out;
}

// The text is compared as shown, without "&" marks, and the first match wins. It never returns
// null: a miss ends the program with a list of the raw control texts.
inline HWND find(const std::vector<Control>& cs, const wchar_t* cls, const std::wstring& text) {
    for (const Control& c : cs) {
        if (_wcsicmp(c.cls.c_str(), cls) == 0 && shown(c.text) == text) return c.hwnd;
    }
    std::string seen;
    for (const Control& c : cs) seen += "\n  " + utf8(c.cls) + " \"" + utf8(c.text) + "\"";
    fail("no " + utf8(cls) + " \"" + utf8(text) + "\" in the window; it has:" + seen);
}

// The window's log: its one multi-line edit control.
inline HWND log_of(const std::vector<Control>& cs) {
    for (const Control& c : cs) {
        if (_wcsicmp(c.cls.c_str(), L"Edit") == 0 && (GetWindowLongW(c.hwnd, GWL_STYLE) & ES_MULTILINE)) return c.hwnd;
    }
    fail("no log in the window");
}

// What the control sends its parent when clicked; the toolkit's handler runs.
inline void click(HWND control, bool wait) {
    WPARAM w = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
    HWND parent = GetParent(control);
    // Sending returns only after the handler has finished, so a handler that opens a modal dialog
    // would block here until it closes. Posting returns at once.
    if (wait) SendMessageW(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(control));
    else PostMessageW(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(control));
}

// The window as the screen shows it, as a 24-bit BMP file.
inline void save_picture(HWND frame, const std::wstring& path) {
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
    // Copies from the screen, not from the window, so anything lying over the frame is in the
    // picture too.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch drawing; the flush completes it before the bits are read directly.
    GdiFlush();
    SelectObject(mem, old);
    // BMP rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes, and (303 + 3) & ~3
    // gives 304.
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
    // The pixel memory belongs to the bitmap, so it is deleted only after the write, and after
    // being selected out of mem.
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// Checks about ten times a second; time spent in done() comes on top of the given seconds.
template <class F>
inline bool wait_for(F done, int seconds) {
    for (int k = 0; k < seconds * 10; ++k) {
        if (done()) return true;
        Sleep(100);
    }
    // A last check after the final sleep; with 0 seconds it is the only one.
    return done();
}

}  // namespace winprobe
