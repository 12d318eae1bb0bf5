#pragma once
// The GGA and RMC sentences a builder takes from a log's window: by default
// the lines that hold "$GPGGA" or "$GPRMC", tested in the builder's order;
// with the reading of every talker the sentences that reading uses. The
// host's pump runs after every line either way.
#include <cstdint>
#include <string_view>

#include "common/host.h"
#include "nmea/all_talkers.h"
#include "nmea/line_reader.h"
#include "nmea/reading.h"
#include "nmea/sentences.h"

namespace plenvix {

// Which sentences a builder reads, and for a line that holds both tags,
// which one it is taken for.
enum class Wanted : std::uint8_t { gga, rmc, gga_then_rmc, rmc_then_gga, none };

class SentenceReader {
public:
    // With the reading of every talker, the log is looked through first for
    // the kinds whose checksums all fail (nmea/checksum_survey.h).
    SentenceReader(LogWindow& window, Host& host, const Reading& reading);

    // The next sentence: its kind and its text, by default the whole line.
    // What is wanted is fixed at compile time, so that by default no choice
    // is made per line and the loop costs what the builder's own loop did.
    template <Wanted wanted>
    bool next(SentenceKind& kind, std::string_view& text) {
        if (all_talkers_) {
            if (!next_of_every_talker(wanted)) return false;
            kind = taken_.kind;
            text = taken_.text;
            return true;
        }
        while (window_.next(text)) {
            host_.pump();
            if constexpr (wanted == Wanted::gga) {
                if (!is_gga(text)) continue;
                kind = SentenceKind::gga;
                return true;
            } else if constexpr (wanted == Wanted::rmc) {
                if (!is_rmc(text)) continue;
                kind = SentenceKind::rmc;
                return true;
            } else if constexpr (wanted == Wanted::gga_then_rmc || wanted == Wanted::rmc_then_gga) {
                // A line that holds both tags is taken for the one tested first.
                constexpr SentenceKind first = wanted == Wanted::gga_then_rmc ? SentenceKind::gga : SentenceKind::rmc;
                constexpr SentenceKind second = first == SentenceKind::gga ? SentenceKind::rmc : SentenceKind::gga;
                if (is_kind(first, text)) {
                    kind = first;
                } else if (is_kind(second, text)) {
                    kind = second;
                } else {
                    continue;
                }
                return true;
            }
        }
        return false;
    }

    // What the reading of every talker took from the log, once it has read
    // it to the end; nothing by default.
    ReadingReport report() const { return talkers_.report(); }

private:
    static bool is_kind(SentenceKind k, std::string_view line) {
        return k == SentenceKind::gga ? is_gga(line) : is_rmc(line);
    }
    // Leaves the sentence in taken_: the caller's variables stay its own.
    bool next_of_every_talker(Wanted wanted);

    LogWindow& window_;
    Host& host_;
    bool all_talkers_;
    bool finished_ = false;
    AllTalkers talkers_;
    Sentence taken_{};
};

}  // namespace plenvix
