#pragma once
// The conversion run behind the Start button.
#include <functional>
#include <string>
#include <string_view>

#include "app/core/files.h"
#include "app/core/log.h"
#include "nmea/reading.h"
#include "tracks/trip_summary.h"

namespace plenvix {

// The window's check box for the reading of every talker, which the run's
// messages name too.
inline constexpr const char* all_talkers_label = "Alle Empf\xC3\xA4nger (GN, GL, GA, BD)";

// Receives the trip summary of each log that the calculation "Statistik"
// summed up, with the log's base name, after its lines in the log.
using SummarySink = std::function<void(const std::string& base, const TripSummary& summary)>;

// Runs every calculation of the choice string over every file of `files`;
// a deleted log leaves `files`. True when the closing line was written,
// false when a failure ended the run (its report is in the log). With
// reading.all_talkers the log says for each file what was read.
bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const Reading& reading = {},
                   const SummarySink& summaries = {});

}  // namespace plenvix
