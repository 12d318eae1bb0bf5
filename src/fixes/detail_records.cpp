/*
 * Stores the texts of records as runs in one shared string, and the records in blocks that can be
 * freed from the front while indices stay the same.
 */
#include "fixes/detail_records.h"

namespace plenvix {

std::uint32_t TextPool::intern(const DetailTexts& t) {
    if (!sets_.empty()) {
        DetailTexts last = get(static_cast<std::uint32_t>(sets_.size() - 1));
        // Only the newest set is compared, so a set that returns after a change is stored again.
        if (last.kind == t.kind && last.Datum == t.Datum && last.SATinUse == t.SATinUse && last.HDOP == t.HDOP &&
            last.HoeheMinus == t.HoeheMinus && last.altitude == t.altitude) {
            return static_cast<std::uint32_t>(sets_.size() - 1);
        }
    }
    Stored s{};
    s.offset = static_cast<std::uint32_t>(chars_.size());
    s.kind = t.kind;
    const std::string_view parts[5] = {t.Datum, t.SATinUse, t.HDOP, t.HoeheMinus, t.altitude};
    // The parts lie end to end without separators: lengths 8, 2, 3, 4 and 0 at offset 0 put the
    // next set at 17.
    for (size_t k = 0; k < 5; ++k) {
        s.length[k] = static_cast<std::uint32_t>(parts[k].size());
        chars_ += parts[k];
    }
    sets_.push_back(s);
    return static_cast<std::uint32_t>(sets_.size() - 1);
}

DetailTexts TextPool::get(std::uint32_t index) const {
    const Stored& s = sets_[index];
    std::string_view all(chars_);
    std::string_view parts[5];
    size_t at = s.offset;
    for (size_t k = 0; k < 5; ++k) {
        parts[k] = all.substr(at, s.length[k]);
        at += s.length[k];
    }
    DetailTexts t;
    t.Datum = parts[0];
    t.SATinUse = parts[1];
    t.HDOP = parts[2];
    t.HoeheMinus = parts[3];
    t.altitude = parts[4];
    t.kind = s.kind;
    return t;
}

void DetailList::push_back(const Detail& d) {
    // Left uninitialised: every record is written before it is read.
    if (size_ == blocks_.size() * block_size) blocks_.push_back(std::unique_ptr<Detail[]>(new Detail[block_size]));
    (*this)[size_++] = d;
}

void DetailList::release_below(size_t index) {
    // Goes down from the block before index's own and stops at one already freed: 20000 / 8192 is
    // 2, so blocks 1 and 0 go.
    for (size_t b = index / block_size; b-- > 0 && blocks_[b];) blocks_[b].reset();
}

}  // namespace plenvix
