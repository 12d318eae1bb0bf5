#include "platform/output_capture.h"

#include <iostream>

#include "platform/descriptors.h"
#include "platform/original_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace plenvix {
namespace {

#ifdef _WIN32
// The C runtime's tmpfile() creates its file in the root of the system
// drive, where ordinary users may not write; the user's temporary folder
// instead, deleted by the system when the last handle closes.
std::FILE* anonymous_file() {
    wchar_t dir[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, dir) || !GetTempFileNameW(dir, L"plx", 0, name)) return nullptr;
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    const int file = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (file < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(file, "w+b");
    if (!f) fd::close(file);
    return f;
}
#else
std::FILE* anonymous_file() { return std::tmpfile(); }  // deleted when closed
#endif

}  // namespace

OutputCapture::OutputCapture() {
    keep_original_streams();  // before the first redirection
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = anonymous_file();
    if (!file_) return;
    saved_out_ = fd::dup(fd::standard_output);
    saved_err_ = fd::dup(fd::standard_error);
    const int file = fd::of(file_);
    if (fd::dup2(file, fd::standard_output) < 0 || fd::dup2(file, fd::standard_error) < 0) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

OutputCapture::~OutputCapture() {
    if (!file_) return;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    fd::put_back(saved_out_, fd::standard_output);
    fd::put_back(saved_err_, fd::standard_error);
    std::fclose(file_);
}

std::string OutputCapture::take() {
    std::string out;
    if (!file_) return out;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    const int file = fd::of(file_);
    char buf[4096];
    for (;;) {
        long long n = fd::read_at(file, buf, sizeof buf, read_);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        read_ += n;
    }
    return out;
}

}  // namespace plenvix
