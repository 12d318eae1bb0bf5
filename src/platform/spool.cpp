/*
 * Appended bytes fill fixed-size memory chunks until one append would pass the limit; that append
 * and the later ones go whole to a scratch file. Reading drains memory first and then the file,
 * which gives back the order of writing. The calls go append, then rewind, then read until it
 * returns 0.
 */
#include "platform/spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/failure.h"
#include "platform/scratch_file.h"

namespace plenvix {
namespace {

[[noreturn]] void fail_reading_back() {
    throw Failure(std::string("cannot read back a scratch file: ") + std::strerror(errno));
}

}  // namespace

Spool::Spool(std::filesystem::path scratch_folder, std::size_t memory_limit)
    : folder_(std::move(scratch_folder)), memory_limit_(memory_limit) {}

bool Spool::append(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Once the scratch file exists, memory takes no more, even a piece that would fit: it would be
    // read back ahead of older bytes in the file.
    if (!scratch_ && memory_size_ + n <= memory_limit_) {
        while (n > 0) {
            const std::size_t used = memory_size_ % chunk_size;
            if (used == 0 && memory_size_ == chunks_.size() * chunk_size) {
                chunks_.push_back(allocate_big_block(chunk_size));
            }
            const std::size_t k = std::min(n, chunk_size - used);
            std::memcpy(chunks_[memory_size_ / chunk_size].get() + used, p, k);
            memory_size_ += k;
            p += k;
            n -= k;
        }
        return true;
    }
    if (!scratch_) {
        scratch_.reset(open_scratch_file(folder_));
        if (!scratch_) return false;
    }
    return std::fwrite(p, 1, n, scratch_.get()) == n;
}

void Spool::rewind() {
    memory_pos_ = 0;
    // A C stream needs this repositioning between its last write and its first read.
    if (scratch_ && (std::fflush(scratch_.get()) != 0 || std::fseek(scratch_.get(), 0, SEEK_SET) != 0)) {
        fail_reading_back();
    }
}

std::size_t Spool::read(void* data, std::size_t n) {
    if (memory_pos_ < memory_size_) {
        const std::size_t at = memory_pos_ % chunk_size;
        // A count below n is not the end: it also occurs at a chunk's edge and where memory gives
        // way to the file.
        std::size_t k = std::min({n, memory_size_ - memory_pos_, chunk_size - at});
        std::memcpy(data, chunks_[memory_pos_ / chunk_size].get() + at, k);
        memory_pos_ += k;
        return k;
    }
    if (!scratch_) return 0;
    std::size_t k = std::fread(data, 1, n, scratch_.get());
    if (k < n && std::ferror(scratch_.get())) fail_reading_back();
    return k;
}

}  // namespace plenvix
