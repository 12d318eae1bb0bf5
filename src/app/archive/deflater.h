#pragma once
// One raw deflate stream at the archives' level (deflate_level.h), fed in
// pieces and drained into buffers of the caller's.
#include <isa-l/igzip_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace plenvix {

class Deflater {
public:
    Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The next input, which must stay in place until it is all taken in;
    // `last` when nothing follows it.
    void give(const std::uint8_t* bytes, std::size_t n, bool last);
    // All input given so far is taken in, and more may follow.
    bool needs_input() const { return stream_.avail_in == 0 && !stream_.end_of_stream; }
    // Input not yet taken in, or after the last input the stream's end not
    // yet written.
    bool pending() const { return stream_.avail_in > 0 || (stream_.end_of_stream && !ended()); }
    bool ended() const { return stream_.internal_state.state == ZSTATE_END; }

    // Deflates into `out` what it can: the bytes written there (nothing is
    // fine while deflate holds on to its input), or none if deflating failed.
    std::optional<std::size_t> deflate(std::uint8_t* out, std::size_t room);

private:
    std::unique_ptr<std::uint8_t[]> level_buf_;
    isal_zstream stream_{};
};

}  // namespace plenvix
