#pragma once
// The fix test: does a log hold GPS fixes worth converting?
#include <filesystem>

#include "nmea/reading.h"

namespace plenvix {

struct FixTestResult {
    bool ok;              // at least 21 "$GPGGA" lines of quality 1
    long long uncounted;  // GGA lines with a fix that the test doesn't count (when not ok)
    // GGA fixes of other talkers (GN, GL, ...) that only the reading of
    // every talker takes (when not ok, and only without that reading).
    long long other_talkers = 0;
};

// Reads the log until it has seen enough; throws Failure if it can't be
// read. With the reading of every talker, 21 GGA fixes of quality 1, 4 or 5
// are enough.
FixTestResult Test_nmea_File(const std::filesystem::path& file, const Reading& reading = {});

}  // namespace plenvix
