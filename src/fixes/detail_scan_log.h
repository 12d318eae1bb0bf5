#pragma once
// The one reading loop of the detail scan, for the detail track and for
// the fixes handed on to the summary and the profile.
#include <string_view>

#include "common/host.h"
#include "nmea/line_reader.h"
#include "nmea/reading.h"
#include "nmea/sentence_reader.h"
#include "fixes/detail_scan.h"

namespace plenvix {

// Reads the window's GGA and RMC sentences (as `reading` says) into
// `scanner`, calling `after_each()` after every one: what the caller does
// with the records as they come; at the end the scanner finishes what is
// still waiting. Inline, so that the loop costs no call per sentence.
// Returns what the reading took from the log.
template <class AfterEach>
ReadingReport scan_log(LogWindow& window, Host& host, const Reading& reading, DetailScanner& scanner, AfterEach after_each) {
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view text;
    while (sentences.next<Wanted::gga_then_rmc>(kind, text)) {
        if (kind == SentenceKind::gga) {
            scanner.gga_line(text);
        } else {
            scanner.rmc_line(text);
        }
        after_each();
    }
    scanner.finish();
    return sentences.report();
}

}  // namespace plenvix
