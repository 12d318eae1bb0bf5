/*
 * Feeds the window's lines to talkers_ and hands out, through taken_, the next sentence of a
 * wanted kind; when every talker is read, the constructor first surveys the log's checksums.
 */
#include "nmea/sentence_reader.h"

namespace plenvix {
namespace {

bool is_wanted(Wanted wanted, SentenceKind kind) {
    switch (wanted) {
    case Wanted::gga:
        return kind == SentenceKind::gga;
    case Wanted::rmc:
        return kind == SentenceKind::rmc;
    case Wanted::gga_then_rmc:
    case Wanted::rmc_then_gga:
        return true;
    case Wanted::none:
        break;
    }
    return false;
}

}  // namespace

SentenceReader::SentenceReader(LogWindow& window, Host& host, const Reading& reading)
    : window_(window),
      host_(host),
      all_talkers_(reading.all_talkers),
      talkers_(reading.all_talkers ? survey_checksums(window.path(), [&host] { host.pump(); }) : ChecksumChecks{}) {
    window.report_to(host);
}

bool SentenceReader::next_of_every_talker(Wanted wanted) {
    for (;;) {
        while (talkers_.take(taken_)) {
            if (is_wanted(wanted, taken_.kind)) return true;
        }
        if (finished_) return false;
        std::string_view line;
        if (window_.next(line)) {
            host_.pump();
            talkers_.feed(line);
        } else {
            // The loop goes round once more after this, so that anything talkers_ still gives is
            // taken before false is returned; finished_ keeps later calls from finishing twice.
            talkers_.finish();
            finished_ = true;
        }
    }
}

}  // namespace plenvix
