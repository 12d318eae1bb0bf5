#pragma once
// Reading a log as text lines: LF, CR LF and CR all end a line, and the
// line end is not part of the line. The file is read in blocks; lines are
// views into the block buffer, so nothing is copied per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "common/host.h"

namespace plenvix {

// The fuzz build reads in small blocks, so that short inputs cross them.
#ifndef PLENVIX_READ_BLOCK
#define PLENVIX_READ_BLOCK (1 << 18)
#endif

class LineReader {
public:
    // Bytes read at a time. For a longer line the buffer doubles, but never
    // beyond what the rest of the file can still bring, so that a log of
    // one long line is read in linear time and held about once.
    static constexpr size_t block_size = PLENVIX_READ_BLOCK;

    explicit LineReader(const std::filesystem::path& path);  // throws Failure
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Moves to the next line; false at the end of the file.
    bool next(std::string_view& line);
    // The line before the one `next` gave last (its bytes may have moved).
    std::string_view previous() const { return {buf_.get() + prev_start_, prev_len_}; }
    const std::filesystem::path& path() const { return path_; }
    // From now on each block read is told to `host` (Host::reading), so that
    // a window can show how far a long log is; nothing is done per line.
    void report_to(Host& host) { reporting_ = &host; }

private:
    bool refill();  // false when nothing more can be read
    void grow(size_t capacity);
    size_t next_capacity() const;
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char, Free> buf_;  // realloc'd: a large block grows in place where it can
    size_t cap_ = 0;
    std::uintmax_t size_ = 0;    // the file's size when it was opened
    std::uintmax_t unread_ = 0;  // bytes of the file not read yet, as far as its size says
    std::uintmax_t read_ = 0;
    Host* reporting_ = nullptr;
    size_t last_start_ = 0, last_len_ = 0;  // the line returned last: kept on refill
    size_t prev_start_ = 0, prev_len_ = 0;
    size_t pos_ = 0;    // start of the next line
    size_t scan_ = 0;   // how far the search for its end has got
    size_t end_ = 0;    // end of the data in buf_
    bool eof_ = false;
};

// The lines a converter looks at: all lines of the log but its first and its
// last. `next` gives them one by one.
class LogWindow {
public:
    explicit LogWindow(const std::filesystem::path& path);
    bool next(std::string_view& line);
    const std::filesystem::path& path() const { return reader_.path(); }
    void report_to(Host& host) { reader_.report_to(host); }

private:
    LineReader reader_;
    bool has_pending_ = false;
};

// Calls f(line) for every line of the window. Only for the tests and the
// benchmarks, which look at the lines alone: the converters read a
// LogWindow themselves, with what they keep between lines.
template <class F>
void for_each_window_line(const std::filesystem::path& path, F&& f) {
    LogWindow window(path);
    std::string_view line;
    while (window.next(line)) f(line);
}

}  // namespace plenvix
