#pragma once
// The reading that takes GGA and RMC sentences of every talker (GN, GL, GA,
// BD, ...), chosen by the user for receivers that write no "$GPGGA". A
// sentence is "$", two capitals or digits and "GGA," or "RMC,", anywhere in
// a line; one whose checksum doesn't match its bytes is dropped; and of the
// sentences that report the same UTC time only one GGA and one RMC are used,
// the combined talker GN's if there is one, otherwise the first read. Where
// every sentence of a kind in a log fails its checksum, the program that
// wrote the log never computed it: those sentences are used unchecked.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/checksum_survey.h"

namespace plenvix {

enum class SentenceKind : std::uint8_t { gga, rmc };

struct Sentence {
    SentenceKind kind;
    // From its "$" to the end of its checksum; without one, up to the next
    // "$" or the end of the line. Split with Fields as a line would be.
    std::string_view text;
    std::string_view talker() const { return text.substr(1, 2); }
};

// The first GGA or RMC sentence of any talker that starts at or after
// `from`. Proprietary sentences ("$P...") have no talker and are none.
std::optional<Sentence> find_sentence(std::string_view line, size_t from = 0);

// True when the sentence carries no checksum, or one ("*" and two hex
// digits) that matches the bytes between "$" and "*".
bool checksum_matches(std::string_view sentence);

// What a reading took from a log.
struct ReadingReport {
    struct Talker {
        std::array<char, 2> name;
        long long gga = 0, rmc = 0;  // sentences used
    };
    long long lines = 0;
    std::vector<Talker> talkers;  // in the order of their first sentence used
    long long bad_checksum = 0;   // dropped: the checksum doesn't match
    long long unchecked[2] = {0, 0};  // used although their checksum fails: their kind's all do
    long long duplicates = 0;     // dropped: another sentence of its kind had its UTC time
    std::string first_time, last_time;  // UTC time fields of the first and last sentence used
};

// Lines go in, the sentences to use come out in log order. A sentence is
// held until the next sentence with another UTC time (or the end) shows
// that its time has no more sentences to come. A line's sentences are found
// as they are taken, so that a long line packed with sentences is never
// held twice.
class AllTalkers {
public:
    // `checks`: the kinds whose checksums are checked (survey_checksums).
    explicit AllTalkers(ChecksumChecks checks = {}) : checks_(checks) {}
    // The next line; it must stay in place until its sentences are taken.
    void feed(std::string_view line);
    // The log has ended: what is held becomes ready.
    void finish();
    // The next ready sentence; its text stays valid until the next take or
    // feed. Take all of them before feeding the next line.
    bool take(Sentence& out);
    const ReadingReport& report() const { return report_; }

private:
    // Texts are copied: a line's bytes don't outlive the next line. The
    // strings are reused, so a long log allocates nothing per sentence.
    struct Held {
        SentenceKind kind = SentenceKind::gga;
        std::string text;
        std::uint64_t order = 0;  // position in the log
    };
    bool scan_next();  // the line's next sentence, used or dropped; false at its end
    void add(const Sentence& s);
    void close_epoch();
    void make_ready(Held& h);  // moves h's text to the ready list
    void count_used(const Held& h);

    ChecksumChecks checks_;
    ReadingReport report_;
    std::string_view line_;  // the line fed last, and how far it is scanned
    size_t from_ = 0;
    bool scanning_ = false;
    std::string epoch_time_;  // the UTC time of the held sentences
    Held held_[2];            // per kind: the one to use so far
    bool holding_[2] = {false, false};
    Held scratch_;
    std::uint64_t order_ = 0;
    std::vector<Held> ready_;
    size_t ready_count_ = 0, taken_ = 0;
};

}  // namespace plenvix
