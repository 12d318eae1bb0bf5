#include "platform/output_capture.h"

#include <iostream>

#include "platform/original_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#else
#include <unistd.h>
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
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "w+b");
    if (!f) _close(fd);
    return f;
}
#else
std::FILE* anonymous_file() { return std::tmpfile(); }  // deleted when closed
#endif

// Reads at `offset` without moving the position the writers share.
long long read_at(int fd, char* buf, size_t size, long long offset) {
#ifdef _WIN32
    long long pos = _lseeki64(fd, 0, SEEK_CUR);
    _lseeki64(fd, offset, SEEK_SET);
    int n = _read(fd, buf, static_cast<unsigned>(size));
    _lseeki64(fd, pos, SEEK_SET);
    return n;
#else
    return pread(fd, buf, size, static_cast<off_t>(offset));
#endif
}

}  // namespace

OutputCapture::OutputCapture() {
    keep_original_streams();  // before the first redirection
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = anonymous_file();
    if (!file_) return;
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    int fd = fileno(file_);
    if (dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

OutputCapture::~OutputCapture() {
    if (!file_) return;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (saved_out_ >= 0) dup2(saved_out_, STDOUT_FILENO), close(saved_out_);
    if (saved_err_ >= 0) dup2(saved_err_, STDERR_FILENO), close(saved_err_);
    std::fclose(file_);
}

std::string OutputCapture::take() {
    std::string out;
    if (!file_) return out;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    int fd = fileno(file_);
    char buf[4096];
    for (;;) {
        long long n = read_at(fd, buf, sizeof buf, read_);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        read_ += n;
    }
    return out;
}

}  // namespace plenvix
