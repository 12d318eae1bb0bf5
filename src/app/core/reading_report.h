#pragma once
// The log line that says what the reading of every talker took from a log.
#include <string>

#include "nmea/all_talkers.h"

namespace plenvix {

// "375 lines, GGA 59 GP, RMC 59 GN, 0 bad checksum, 59 duplicate, UTC 02:09:35 - 02:19:33"
std::string reading_report_text(const ReadingReport& r);

}  // namespace plenvix
