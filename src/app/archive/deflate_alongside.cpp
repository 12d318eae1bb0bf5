#include "app/archive/deflate_alongside.h"

#include <isa-l/crc.h>

#include <cstring>
#include <memory>

#include "app/archive/deflater.h"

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
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[block_size]);
    Deflater deflater;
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
            deflater.give(in.bytes.get(), in.size, last);
            do {
                std::optional<std::size_t> n = deflater.deflate(out.get(), block_size);
                if (!n || !d.bytes.append(out.get(), *n)) {
                    failed = true;
                    break;
                }
                d.comp_size += *n;
            } while (deflater.pending());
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
