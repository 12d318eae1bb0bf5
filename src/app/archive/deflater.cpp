#include "app/archive/deflater.h"

#include "app/archive/deflate_level.h"

namespace plenvix {

// The level buffer is not zeroed: deflate sets up what it reads of it, and
// untouched pages of a short document are never mapped.
Deflater::Deflater() : level_buf_(new std::uint8_t[deflate_level_buffer]) {
    isal_deflate_init(&stream_);
    stream_.level = deflate_level;
    stream_.level_buf = level_buf_.get();
    stream_.level_buf_size = static_cast<std::uint32_t>(deflate_level_buffer);
    stream_.gzip_flag = IGZIP_DEFLATE;
}

void Deflater::give(const std::uint8_t* bytes, std::size_t n, bool last) {
    stream_.next_in = const_cast<std::uint8_t*>(bytes);  // ISA-L only reads it
    stream_.avail_in = static_cast<std::uint32_t>(n);
    stream_.end_of_stream = last ? 1 : 0;
}

std::optional<std::size_t> Deflater::deflate(std::uint8_t* out, std::size_t room) {
    stream_.next_out = out;
    stream_.avail_out = static_cast<std::uint32_t>(room);
    if (isal_deflate(&stream_) != COMP_OK) return std::nullopt;
    const std::size_t n = room - stream_.avail_out;
    // With all input given and room to spare, a call that neither ends the
    // stream nor writes anything would do so for ever.
    if (n == 0 && stream_.end_of_stream && stream_.avail_in == 0 && !ended()) return std::nullopt;
    return n;
}

}  // namespace plenvix
