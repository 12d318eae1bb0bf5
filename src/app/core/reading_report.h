#pragma once
// The log lines that say what the reading of every talker took from a log,
// and how the lean from the course went.
#include <string>

#include "nmea/all_talkers.h"
#include "lean/course_lean.h"

namespace plenvix {

// "375 lines, GGA 59 GP, RMC 59 GN, 0 bad checksum, 59 duplicate, UTC 02:09:35 - 02:19:33"; a kind
// read unchecked adds "every RMC checksum wrong: 59 read unchecked, " before the duplicates.
std::string reading_report_text(const ReadingReport& r);
// "from speed and course at 5400 fixes, 120 of them without a course: turned by their positions"
std::string lean_report_text(const LeanCount& c);

}  // namespace plenvix
