#pragma once
// The conversion run behind the Start button.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/files.h"
#include "app/core/log.h"
#include "tracks/trip_summary.h"
#include "nmea/reading.h"

namespace plenvix {

// The window's check box for the reading of every talker, which the run's
// messages name too.
inline constexpr const char* all_talkers_label = "Alle Empf\xC3\xA4nger (GN, GL, GA, BD)";

// The non-empty pieces of a choice string split at ":".
std::vector<std::string> split_choice(std::string_view choice);

// The KML output name for an input base name and the run's calculations.
std::string output_name(const std::string& base, const std::vector<std::string>& Berechnungen);

struct FixTestResult {
    bool ok;              // at least 21 "$GPGGA" lines of quality 1
    long long uncounted;  // GGA lines with a fix that the test doesn't count (when not ok)
    // GGA fixes of other talkers (GN, GL, ...) that only the reading of
    // every talker takes (when not ok, and only without that reading).
    long long other_talkers = 0;
};
// Reads every line of the log; throws Failure if it can't be read. With the
// reading of every talker, 21 GGA fixes of quality 1, 4 or 5 are enough.
FixTestResult Test_nmea_File(const std::filesystem::path& file, const Reading& reading = {});

// A KML output of this size or more (its size in KiB, rounded down, above
// 500) is packed into a KMZ archive, which then is the output.
inline constexpr unsigned long long kmz_threshold = 501 * 1024;
// `alongside`, if given, has deflated the KML as it was written.
class DeflateAlongside;
std::string apply_size_rule(const std::string& FileOutput, const std::filesystem::path& input,
                            std::function<void()> pump = {}, DeflateAlongside* alongside = nullptr);

// Receives the trip summary of each log that the calculation "Statistik"
// summed up, with the log's base name, after its lines in the log.
using SummarySink = std::function<void(const std::string& base, const TripSummary& summary)>;

// Runs every chosen calculation over every file of `files`; a deleted log
// leaves `files`. True when the closing line was written, false when a
// failure ended the run (its report is in the log). With
// reading.all_talkers the log says for each file what was read.
bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const Reading& reading = {},
                   const SummarySink& summaries = {});

}  // namespace plenvix
