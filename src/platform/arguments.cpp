#include "platform/arguments.h"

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
    return out;
}
#else
std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

}  // namespace plenvix
