/*
 * Holds appended bytes in memory up to a limit and the rest in a scratch file, then gives them
 * back in order: append everything, rewind, then read until it returns 0.
 */
#include "core/spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/failure.h"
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
    // Once the scratch file is open, even a piece that would still fit goes there: read empties
    // memory first, so a later piece in memory would come out too early.
    if (!scratch_ && memory_.size() + n <= memory_limit_) {
        memory_.insert(memory_.end(), p, p + n);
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
    if (scratch_ && (std::fflush(scratch_.get()) != 0 || std::fseek(scratch_.get(), 0, SEEK_SET) != 0)) {
        fail_reading_back();
    }
}

std::size_t Spool::read(void* data, std::size_t n) {
    // A read stops where memory ends, so a count below n is not yet the end of the data.
    if (memory_pos_ < memory_.size()) {
        std::size_t k = std::min(n, memory_.size() - memory_pos_);
        std::memcpy(data, memory_.data() + memory_pos_, k);
        memory_pos_ += k;
        return k;
    }
    if (!scratch_) return 0;
    std::size_t k = std::fread(data, 1, n, scratch_.get());
    if (k < n && std::ferror(scratch_.get())) fail_reading_back();
    return k;
}

}  // namespace plenvix
