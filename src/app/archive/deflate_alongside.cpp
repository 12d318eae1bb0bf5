#include "app/archive/deflate_alongside.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstring>
#include <memory>


#include "app/archive/deflate_level.h"

namespace plenvix {
namespace {

constexpr std::size_t block_size = big_block_size;
// Blocks on their way: enough to keep both cores busy, few enough to keep
// memory small when the deflating side falls behind.
constexpr std::size_t blocks_in_flight = 2;

}  // namespace

DeflateAlongside::DeflateAlongside(std::filesystem::path scratch_folder)
    : result_(Deflated{Spool(std::move(scratch_folder))}) {
    filling_.bytes = allocate_big_block(block_size);
    worker_ = std::thread([this] { work(); });
}

DeflateAlongside::~DeflateAlongside() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void DeflateAlongside::add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t n = bytes.size();
    while (n > 0) {
        std::size_t k = std::min(n, block_size - filling_.size);
        std::memcpy(filling_.bytes.get() + filling_.size, p, k);
        filling_.size += k;
        p += k;
        n -= k;
        if (filling_.size == block_size) hand_over(false);
    }
}

void DeflateAlongside::hand_over(bool last) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return full_.size() < blocks_in_flight || done_; });
    Block next;
    if (!empty_.empty()) {
        next = std::move(empty_.back());
        empty_.pop_back();
    }
    const bool taken = !done_;
    if (taken) full_.push_back(std::move(filling_));
    last_handed_ = last;
    lock.unlock();
    changed_.notify_all();
    if (!taken) {  // it gave up: the block is only emptied
        filling_.size = 0;
        return;
    }
    if (last) return;
    if (!next.bytes) next.bytes = allocate_big_block(block_size);
    next.size = 0;
    filling_ = std::move(next);
}

std::optional<Deflated> DeflateAlongside::finish() {
    hand_over(true);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
    }
    worker_.join();
    std::optional<Deflated> r = std::move(result_);
    if (r) r->bytes.rewind();
    return r;
}

// The deflating side: takes blocks in order, deflates them into the result
// and hands the emptied blocks back. Gives up (drops the result) on the first
// bytes it can't keep, and from then on only empties blocks so that the
// writer never waits for it.
void DeflateAlongside::work() {
    // Not zeroed: deflate sets up what it reads of them, and untouched pages
    // of a short document are never mapped.
    std::unique_ptr<std::uint8_t[]> level_buf(new std::uint8_t[deflate_level_buffer]);
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[block_size]);
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = deflate_level;
    stream.level_buf = level_buf.get();
    stream.level_buf_size = static_cast<std::uint32_t>(deflate_level_buffer);
    stream.gzip_flag = IGZIP_DEFLATE;
    bool failed = false;
    for (;;) {
        Block in;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !full_.empty() || stop_; });
            if (stop_) break;
            in = std::move(full_.front());
            full_.pop_front();
            last = full_.empty() && last_handed_;
        }
        changed_.notify_all();
        if (!failed) {
            Deflated& d = *result_;
            d.crc = crc32_gzip_refl(d.crc, in.bytes.get(), in.size);
            d.size += in.size;
            stream.next_in = in.bytes.get();
            stream.avail_in = static_cast<std::uint32_t>(in.size);
            stream.end_of_stream = last ? 1 : 0;
            do {
                stream.next_out = out.get();
                stream.avail_out = static_cast<std::uint32_t>(block_size);
                if (isal_deflate(&stream) != COMP_OK) {
                    failed = true;
                    break;
                }
                std::size_t n = block_size - stream.avail_out;
                // A block may well give nothing yet (deflate holds on to it),
                // but the last one, all taken and with room to spare, must
                // end the stream: otherwise this would go on for ever.
                if (last && n == 0 && stream.avail_in == 0 && stream.internal_state.state != ZSTATE_END) {
                    failed = true;
                    break;
                }
                d.comp_size += n;
                if (!d.bytes.append(out.get(), n)) {
                    failed = true;
                    break;
                }
            } while (stream.avail_in > 0 || (last && stream.internal_state.state != ZSTATE_END));
            if (failed) result_.reset();  // frees its memory and scratch file now
        }
        std::lock_guard<std::mutex> lock(mutex_);
        in.size = 0;
        empty_.push_back(std::move(in));
        if (last) {
            done_ = true;
            changed_.notify_all();
            return;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

}  // namespace plenvix
