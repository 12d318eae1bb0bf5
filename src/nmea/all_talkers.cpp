/*
 * Finds GGA and RMC sentences in log lines, checks them and thins them to one of each kind per run
 * of equal UTC times. A fed line is scanned only as sentences are taken: each take pulls the scan
 * forward until something is ready. A change of time closes the held group and moves its texts to
 * the ready list in log order. Groups can span lines, so the caller drains the ready sentences
 * after each line and again after finishing, which releases the last group.
 */
#include "nmea/all_talkers.h"

#include <algorithm>

namespace plenvix {
namespace {

bool is_talker_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr size_t tag_size = 7;  // "$GNGGA,"

// The UTC time field: between the tag's comma and the next comma. A plain
// loop, as find_first_of calls memchr once per byte for a set of characters.
std::string_view sentence_time(std::string_view text) {
    // The text must hold at least tag_size characters; find_sentence returns nothing shorter.
    size_t end = tag_size;
    while (end < text.size() && text[end] != ',' && text[end] != '*') ++end;
    return text.substr(tag_size, end - tag_size);
}

size_t index_of(SentenceKind k) { return k == SentenceKind::gga ? 0 : 1; }

}  // namespace

std::optional<Sentence> find_sentence(std::string_view line, size_t from) {
    for (size_t p = line.find('$', from); p != std::string_view::npos; p = line.find('$', p + 1)) {
        // A later "$" would leave even fewer characters, so the whole search can stop.
        if (line.size() - p < tag_size) return std::nullopt;
        const char a = line[p + 1], b = line[p + 2];
        if (!is_talker_char(a) || !is_talker_char(b) || a == 'P') continue;
        std::string_view type = line.substr(p + 3, 4);
        SentenceKind kind;
        if (type == "GGA,") {
            kind = SentenceKind::gga;
        } else if (type == "RMC,") {
            kind = SentenceKind::rmc;
        } else {
            continue;
        }
        // Two searches of the whole rest beat a loop over its bytes.
        const size_t star = line.find('*', p + tag_size);
        // npos is kept as it is: npos + 3 would wrap round to 2 and win the minimum below.
        const size_t after_checksum = star == std::string_view::npos ? star : star + 3;
        const size_t end = std::min({line.find('$', p + tag_size), after_checksum, line.size()});
        return Sentence{kind, line.substr(p, end - p)};
    }
    return std::nullopt;
}

bool checksum_matches(std::string_view s) {
    size_t star = s.find('*');
    if (star == std::string_view::npos) return true;
    if (s.size() < star + 3) return false;  // cut off inside its checksum
    int hi = hex_value(s[star + 1]), lo = hex_value(s[star + 2]);
    if (hi < 0 || lo < 0) return false;
    unsigned sum = 0;
    for (size_t k = 1; k < star; ++k) sum ^= static_cast<unsigned char>(s[k]);
    return sum == static_cast<unsigned>(hi * 16 + lo);
}

void AllTalkers::feed(std::string_view line) {
    ++report_.lines;
    line_ = line;
    from_ = 0;
    scanning_ = true;
}

bool AllTalkers::scan_next() {
    if (!scanning_) return false;
    auto s = find_sentence(line_, from_);
    if (!s) {
        scanning_ = false;
        return false;
    }
    // The next scan starts behind this sentence whether it is used or dropped.
    from_ = static_cast<size_t>(s->text.data() - line_.data()) + s->text.size();
    const size_t k = index_of(s->kind);
    if (checksum_matches(s->text)) {
        add(*s);
    } else if (!checks_.checked[k]) {
        ++report_.unchecked[k];
        add(*s);
    } else {
        ++report_.bad_checksum;
    }
    return true;
}

void AllTalkers::finish() {
    while (scan_next()) {
    }
    close_epoch();
}

bool AllTalkers::take(Sentence& out) {
    // One scanned sentence can release none or several: one without a time that closes a full pair
    // makes three ready.
    while (taken_ == ready_count_) {
        if (!scan_next()) return false;
    }
    const Held& h = ready_[taken_++];
    out = Sentence{h.kind, h.text};
    return true;
}

void AllTalkers::add(const Sentence& s) {
    const std::string_view time = sentence_time(s.text);
    if (time.empty()) {
        // No time to group by (a receiver without a fix yet): it stands alone.
        close_epoch();
        scratch_.kind = s.kind;
        scratch_.text.assign(s.text);
        scratch_.order = order_++;
        make_ready(scratch_);
        return;
    }
    // Times are compared as text, so "120000" and "120000.00" form separate groups.
    if ((holding_[0] || holding_[1]) && time != epoch_time_) close_epoch();
    if (!holding_[0] && !holding_[1]) epoch_time_.assign(time);
    const size_t k = index_of(s.kind);
    Held& h = held_[k];
    if (holding_[k]) {
        // Counted whichever of the two is dropped, the new sentence or the held one.
        ++report_.duplicates;
        // The combined solution of all constellations replaces a single one.
        const bool replace = s.talker() == "GN" && std::string_view(h.text).substr(1, 2) != "GN";
        if (!replace) return;
    }
    holding_[k] = true;
    h.kind = s.kind;
    h.text.assign(s.text);
    // A replacement takes its own place in the log: after GPGGA (0) and GPRMC (1), a GNGGA (2)
    // comes out behind the RMC.
    h.order = order_++;
}

void AllTalkers::close_epoch() {
    if (holding_[0] && holding_[1]) {
        const size_t first = held_[0].order < held_[1].order ? 0 : 1;
        make_ready(held_[first]);
        make_ready(held_[1 - first]);
    } else if (holding_[0]) {
        make_ready(held_[0]);
    } else if (holding_[1]) {
        make_ready(held_[1]);
    }
    holding_[0] = holding_[1] = false;
}

void AllTalkers::make_ready(Held& h) {
    // Must come before the swap below, after which h.text holds the slot's old contents.
    count_used(h);
    // Reusing slots overwrites texts already handed out, which is why a taken text lasts only
    // until the next take.
    if (taken_ == ready_count_) taken_ = ready_count_ = 0;  // all taken: the slots are free again
    if (ready_count_ == ready_.size()) ready_.emplace_back();
    Held& r = ready_[ready_count_++];
    r.kind = h.kind;
    r.order = h.order;
    // Swapping hands the slot's old buffer back to h, to be filled again by a later assign.
    r.text.swap(h.text);
}

void AllTalkers::count_used(const Held& h) {
    const std::array<char, 2> name{h.text[1], h.text[2]};
    auto it = std::find_if(report_.talkers.begin(), report_.talkers.end(),
                           [&](const ReadingReport::Talker& t) { return t.name == name; });
    if (it == report_.talkers.end()) it = report_.talkers.insert(it, ReadingReport::Talker{name});
    ++(h.kind == SentenceKind::gga ? it->gga : it->rmc);
    const std::string_view time = sentence_time(h.text);
    // A sentence without a time still counts for its talker but leaves the reported time span
    // alone.
    if (time.empty()) return;
    if (report_.first_time.empty()) report_.first_time.assign(time);
    report_.last_time.assign(time);
}

}  // namespace plenvix
