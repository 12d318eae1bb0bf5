#include "platform/arguments.h"

#include "platform/wildcards.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace plenvix {

#ifdef _WIN32
namespace {

std::string utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::string module_path() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return utf8(buf.c_str());
        }
        buf.resize(buf.size() * 2);
    }
}

std::wstring wide(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(wide(folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(utf8(found.cFileName));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// Upper case as the file system compares names (for the characters of the
// basic plane, which is where case lives).
char32_t name_case(char32_t c) {
    if (c > 0xFFFF) return c;
    wchar_t w = static_cast<wchar_t>(c), up = w;
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &w, 1, &up, 1) != 1) return c;
    return up;
}

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
    std::vector<std::string> out;
    int n = 0;
    if (wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int k = 0; k < n; ++k) out.push_back(utf8(w[k]));
        LocalFree(w);
    } else {
        out.assign(argv, argv + argc);
    }
    std::string self = module_path();
    if (out.empty()) out.push_back(self);
    else if (!self.empty()) out[0] = self;
    return expand_wildcards(std::move(out), {folder_names, name_case});
}
#else
std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

}  // namespace plenvix
