#include "nmea/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "common/failure.h"
#include "platform/text_file.h"

namespace plenvix {
namespace {
constexpr size_t block = LineReader::block_size;

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int err) {
    std::string msg = std::string(what) + " '" + path.u8string() + "'";
    if (err) msg += std::string(": ") + std::strerror(err);
    throw Failure(msg);
}
// The first LF or CR at or after `i`, or `end`. Eight bytes at a time: a
// word without a byte below 14 holds neither.
size_t find_line_end(const char* data, size_t i, size_t end) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - i >= 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        if (((w - ones * 14) & ~w & highs) != 0) {
            for (size_t k = 0; k < 8; ++k) {
                if (data[i + k] == '\n' || data[i + k] == '\r') return i + k;
            }
        }
        i += 8;
    }
    while (i < end && data[i] != '\n' && data[i] != '\r') ++i;
    return i;
}

}  // namespace

LineReader::LineReader(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw Failure("cannot read '" + path.u8string() + "': it is a directory");
    }
    file_ = open_file(path, "rb");
    if (!file_) fail(path, "cannot read", errno);
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    size_ = unread_ = ec ? 0 : size;
    grow(block);
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

// Not zeroed: fread fills what is used, and a page nobody touches is never
// mapped (a short log costs a page, not a megabyte).
void LineReader::grow(size_t capacity) {
    char* bigger = static_cast<char*>(std::realloc(buf_.get(), capacity));
    if (!bigger) throw std::bad_alloc();
    buf_.release();
    buf_.reset(bigger);
    cap_ = capacity;
}

// Twice the buffer, or a block more if that is more; no more than the rest
// of the file needs (its size may be unknown, or have grown: then at least
// a block more).
size_t LineReader::next_capacity() const {
    size_t wanted = std::max(cap_ * 2, cap_ + block);
    if (unread_ > 0 && unread_ < wanted - end_) wanted = std::max(end_ + static_cast<size_t>(unread_), cap_ + block);
    return wanted;
}

bool LineReader::refill() {
    if (eof_) return false;
    if (last_start_ > 0) {  // drop what no caller can still see
        size_t shift = last_start_;
        std::memmove(buf_.get(), buf_.get() + shift, end_ - shift);
        pos_ -= shift;
        scan_ -= shift;
        end_ -= shift;
        last_start_ = 0;
    }
    if (cap_ - end_ < block / 2) grow(next_capacity());
    size_t n = std::fread(buf_.get() + end_, 1, cap_ - end_, file_);
    end_ += n;
    unread_ = unread_ > n ? unread_ - n : 0;
    if (n == 0) {
        if (std::ferror(file_)) fail(path_, "cannot read", errno);
        eof_ = true;
        return false;
    }
    read_ += n;
    if (reporting_) reporting_->reading(read_, size_);
    return true;
}

bool LineReader::next(std::string_view& line) {
    for (;;) {
        const char* data = buf_.get();
        size_t i = find_line_end(data, scan_, end_);
        scan_ = i;
        size_t stop, after;
        if (i < end_) {
            if (data[i] == '\r' && i + 1 == end_ && refill()) continue;  // is a LF coming?
            data = buf_.get();
            stop = scan_;
            after = stop + 1;
            if (data[stop] == '\r' && after < end_ && data[after] == '\n') ++after;
        } else if (refill()) {
            continue;
        } else if (pos_ == end_) {
            return false;
        } else {
            stop = after = end_;  // a last line without a line end
        }
        prev_start_ = last_start_;
        prev_len_ = last_len_;
        last_start_ = pos_;
        last_len_ = stop - pos_;
        line = std::string_view(buf_.get() + last_start_, last_len_);
        pos_ = scan_ = after;
        return true;
    }
}

LogWindow::LogWindow(const std::filesystem::path& path) : reader_(path) {
    std::string_view line;
    if (reader_.next(line)) has_pending_ = reader_.next(line);
}

bool LogWindow::next(std::string_view& line) {
    if (!has_pending_) return false;
    std::string_view following;
    if (!reader_.next(following)) return false;  // the pending line is the last one
    line = reader_.previous();
    return true;
}

}  // namespace plenvix
