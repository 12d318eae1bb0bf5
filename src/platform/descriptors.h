#pragma once
// The C runtime's file descriptor calls under one name on every platform:
// the POSIX ones elsewhere, the underscored ones of the Windows runtime
// (which deprecates the plain names) there.
#include <cstddef>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace plenvix::fd {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

#ifdef _WIN32
inline int dup(int fd) { return ::_dup(fd); }
inline int dup2(int from, int to) { return ::_dup2(from, to); }
inline int close(int fd) { return ::_close(fd); }
inline int of(std::FILE* f) { return ::_fileno(f); }
// At most INT_MAX bytes at a time: the runtime counts in int.
inline long long write(int fd, const char* data, std::size_t size) {
    constexpr std::size_t most = 0x7fffffff;
    return ::_write(fd, data, static_cast<unsigned>(size < most ? size : most));
}
// Reads at `offset` without moving the position that other users share.
inline long long read_at(int fd, char* buf, std::size_t size, long long offset) {
    long long pos = ::_lseeki64(fd, 0, SEEK_CUR);
    ::_lseeki64(fd, offset, SEEK_SET);
    int n = ::_read(fd, buf, static_cast<unsigned>(size));
    ::_lseeki64(fd, pos, SEEK_SET);
    return n;
}
#else
inline int dup(int fd) { return ::dup(fd); }
inline int dup2(int from, int to) { return ::dup2(from, to); }
inline int close(int fd) { return ::close(fd); }
inline int of(std::FILE* f) { return ::fileno(f); }
inline long long write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
inline long long read_at(int fd, char* buf, std::size_t size, long long offset) {
    return ::pread(fd, buf, size, static_cast<off_t>(offset));
}
#endif

// Makes `to` what the copy `saved` is, and closes the copy; nothing when
// there is none (saved < 0).
inline void put_back(int saved, int to) {
    if (saved < 0) return;
    dup2(saved, to);
    close(saved);
}

}  // namespace plenvix::fd
