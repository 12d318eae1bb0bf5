/*
 * Gives libzip members that are already in deflated form, either by deflating an open file while
 * libzip reads it or by handing over a document deflated earlier. libzip's commands arrive at
 * source_call, which turns them into open, read and stat of the object behind its state pointer;
 * Source keeps the error that libzip fetches afterwards and the attributes both kinds share. The
 * file source pulls blocks through its Deflater and adds up CRC and sizes on the way, so its stat
 * is complete only once the stream has ended, while the other one knows everything from the start.
 * ZIP_SOURCE_FREE deletes the object.
 */
#include "app/archive/deflate_source.h"

#include "app/archive/deflate_level.h"
#include "app/archive/deflater.h"
#include "common/failure.h"

#include <isa-l/crc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace plenvix {
namespace {

// 262,144 bytes: the size of the deflating source's input and output buffers, and the most that
// one read of the deflated source hands over.
constexpr std::size_t block = 256 * 1024;

// What both sources hold for libzip: its error, and what the member's
// attributes and the window's pump need.
class Source {
public:
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

protected:
    Source(std::filesystem::perms perms, std::function<bool(std::uint64_t)> pump)
        : perms_(perms), pump_(std::move(pump)) {
        zip_error_init(&error_);
    }
    ~Source() { zip_error_fini(&error_); }

    // False when the packing is to stop.
    bool pump(std::uint64_t done) const { return !pump_ || pump_(done); }
    // Keeps the error until libzip asks for it with ZIP_SOURCE_ERROR, and returns -1 so that a
    // caller can pass the result straight on.
    zip_int64_t fail(int zip_error, int system_error = 0) {
        zip_error_set(&error_, zip_error, system_error);
        return -1;
    }

    // What libzip's own file source gives: Unix attributes with the file's
    // mode, the DOS read-only bit for a file its owner cannot write.
    void attributes(zip_file_attributes_t* a) const {
        using std::filesystem::perms;
        constexpr zip_uint32_t regular_file = 0100000;
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
                    ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->host_system = ZIP_OPSYS_UNIX;
        // For a file of mode 0644 this is 0100644, which goes into the upper 16 bits with the
        // read-only bit clear; mode 0444 gives 0100444 and sets that bit.
        zip_uint32_t mode = regular_file | static_cast<zip_uint32_t>(perms_ & perms::mask);
        a->external_file_attributes = (mode << 16) | ((perms_ & perms::owner_write) == perms::none ? 1u : 0u);
        a->general_purpose_bit_flags = deflate_level_flags;
        // The mask covers bits 1 and 2 alone; with flags of 2 << 1, bit 2 is set and bit 1
        // cleared.
        a->general_purpose_bit_mask = 3 << 1;
    }

    zip_error_t error_;

private:
    const std::filesystem::perms perms_;
    const std::function<bool(std::uint64_t)> pump_;
};

// libzip's calls into a source object of type T, a Source.
template <class T>
zip_int64_t source_call(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<T*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        return self->open();
    case ZIP_SOURCE_READ:
        return self->read(static_cast<std::uint8_t*>(data), len);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        if (len < sizeof(zip_stat_t)) return self->fail(ZIP_ER_INVAL);
        self->stat(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        if (len < sizeof(zip_file_attributes_t)) return self->fail(ZIP_ER_INVAL);
        self->attributes(static_cast<zip_file_attributes_t*>(data));
        return sizeof(zip_file_attributes_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error_, data, len);
    case ZIP_SOURCE_FREE:
        delete self;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Without a seek command in the list, libzip takes the source as one to be read from start
        // to end; the -1 closes the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        return self->fail(ZIP_ER_OPNOTSUPP);
    }
}

// Hands `state` to libzip, which frees it with ZIP_SOURCE_FREE.
template <class T>
zip_source_t* make_source(zip_t* za, std::unique_ptr<T> state) {
    zip_source_t* src = zip_source_function(za, &source_call<T>, state.get());
    // The unique_ptr lets go only once libzip has the object; on failure it destroys it, which
    // also closes a file it took over.
    if (src) state.release();
    return src;
}

// Input and output move at their own pace: out_buf_ holds one deflated piece, of which out_pos_ to
// out_end_ is still to be handed over, and the next piece is made only when that is used up. crc_
// and read_ are of the document, written_ is of its deflate stream.
class DeflatingSource : private Source {
public:
    DeflatingSource(std::FILE* in, std::uint64_t size, std::filesystem::perms perms,
                    std::function<bool(std::uint64_t)> pump)
        : Source(perms, std::move(pump)), in_(in, &std::fclose), size_(size), in_buf_(block), out_buf_(block) {}

    friend zip_int64_t source_call<DeflatingSource>(void*, void*, zip_uint64_t, zip_source_cmd_t);

private:
    // The file is read once: a second opening would find it at its end.
    zip_int64_t open() {
        if (opened_) return fail(ZIP_ER_INTERNAL);
        opened_ = true;
        return 0;
    }

    zip_int64_t read(std::uint8_t* data, zip_uint64_t len) {
        zip_uint64_t done = 0;
        // A piece may be smaller than the request: with 1,000 bytes left in out_buf_ and a len of
        // 4,096, those are copied first and later pieces supply the other 3,096. Without an error,
        // fewer than len bytes come back only at the stream's end, and 0 after it.
        while (done < len) {
            if (out_pos_ == out_end_) {
                if (ended_) break;
                if (!deflate_more()) return -1;
                continue;
            }
            std::size_t n = static_cast<std::size_t>(std::min<zip_uint64_t>(len - done, out_end_ - out_pos_));
            std::memcpy(data + done, out_buf_.data() + out_pos_, n);
            out_pos_ += n;
            done += n;
        }
        return static_cast<zip_int64_t>(done);
    }

    // Deflates the next piece into out_buf_, reading a block first when the
    // last one is used up.
    bool deflate_more() {
        if (deflater_.needs_input()) {
            if (!pump(read_)) {
                fail(ZIP_ER_CANCELLED);
                return false;
            }
            std::size_t n = std::fread(in_buf_.data(), 1, in_buf_.size(), in_.get());
            // A short read means the end of the file unless ferror says otherwise; without this
            // test a failed read would pass for a shorter document.
            if (n < in_buf_.size() && std::ferror(in_.get())) {
                fail(ZIP_ER_READ, errno);
                return false;
            }
            crc_ = crc32_gzip_refl(crc_, in_buf_.data(), n);
            read_ += n;
            // A file of exactly 262,144 bytes fills the buffer, so its last block is an empty one,
            // read on the next round. in_buf_ must stay untouched until needs_input is true again.
            deflater_.give(in_buf_.data(), n, n < in_buf_.size());
        }
        std::optional<std::size_t> n = deflater_.deflate(out_buf_.data(), out_buf_.size());
        if (!n) {
            fail(ZIP_ER_INTERNAL);
            return false;
        }
        out_pos_ = 0;
        out_end_ = *n;
        written_ += out_end_;
        ended_ = deflater_.ended();
        return true;
    }

    void stat(zip_stat_t* st) const {
        // Before the end, the method alone: libzip then copies what it
        // reads as it is, and takes CRC and sizes from the stat after.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        // The size announced at the start gives way to the count actually read.
        st->size = ended_ ? read_ : size_;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        if (ended_) {
            st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            st->comp_size = written_;
            st->crc = crc_;
        }
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in_;
    const std::uint64_t size_;
    std::vector<std::uint8_t> in_buf_, out_buf_;
    Deflater deflater_;
    std::size_t out_pos_ = 0, out_end_ = 0;
    bool opened_ = false, ended_ = false;
    std::uint64_t read_ = 0, written_ = 0;
    std::uint32_t crc_ = 0;
};

// Hands over a document deflated beforehand, with everything libzip must
// know in its stat from the start, so that it copies the bytes as they are.
class DeflatedSource : private Source {
public:
    DeflatedSource(Deflated deflated, std::filesystem::perms perms, std::function<bool(std::uint64_t)> pump)
        : Source(perms, std::move(pump)), deflated_(std::move(deflated)) {}

    friend zip_int64_t source_call<DeflatedSource>(void*, void*, zip_uint64_t, zip_source_cmd_t);

private:
    // Starts over from the first byte, so unlike the deflating source this one can be opened
    // again.
    zip_int64_t open() {
        try {
            deflated_.bytes.rewind();
            copied_ = 0;
        } catch (const Failure&) {
            return fail(ZIP_ER_READ, errno);
        }
        return 0;
    }

    zip_int64_t read(std::uint8_t* data, zip_uint64_t len) {
        if (!pump(copied_)) return fail(ZIP_ER_CANCELLED);
        try {
            // Capped at one block, so that pump gets its turn between pieces even when libzip asks
            // for more.
            const std::size_t n =
                deflated_.bytes.read(data, static_cast<std::size_t>(std::min<zip_uint64_t>(len, block)));
            copied_ += n;
            return static_cast<zip_int64_t>(n);
        } catch (const Failure&) {
            return fail(ZIP_ER_READ, errno);
        }
    }

    void stat(zip_stat_t* st) const {
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                     ZIP_STAT_ENCRYPTION_METHOD;
        st->size = deflated_.size;
        st->comp_size = deflated_.comp_size;
        st->crc = deflated_.crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
    }

    Deflated deflated_;
    std::uint64_t copied_ = 0;
};

}  // namespace

zip_source_t* deflating_source(zip_t* za, std::FILE* in, std::uint64_t size, std::filesystem::perms perms,
                               std::function<bool(std::uint64_t)> pump) {
    return make_source(za, std::make_unique<DeflatingSource>(in, size, perms, std::move(pump)));
}

zip_source_t* deflated_source(zip_t* za, Deflated deflated, std::filesystem::perms perms,
                              std::function<bool(std::uint64_t)> pump) {
    return make_source(za, std::make_unique<DeflatedSource>(std::move(deflated), perms, std::move(pump)));
}

}  // namespace plenvix
