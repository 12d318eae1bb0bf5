#pragma once
// The conversion run behind the Start button.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "app/core/files.h"
#include "app/core/log.h"
#include "app/core/open_outputs.h"
#include "nmea/reading.h"
#include "laps/laps.h"
#include "summary/trip_summary.h"

namespace plenvix {

// Receives the trip summary of each log that the calculation "Statistik"
// summed up, with the log's base name, after its lines in the log.
using SummarySink = std::function<void(const std::string& base, const TripSummary& summary)>;

// Receives the laps of each log that the calculation "Runden" timed (none
// found: no timed lap), with the log's base name, after its lines in the log.
using LapSink = std::function<void(const std::string& base, const LapTable& laps)>;

// Given to a run that goes on past a failing file (the window's run ends at
// the first failure): counts the files that failed.
struct KeepGoing {
    std::size_t failed = 0;
};

// Runs every calculation of the choice string over every file of `files`;
// a deleted log leaves `files`. A failure's report goes to the log; it ends
// the run unless `keep_going` is given, in which case the run goes on with
// the next file and ends with the count of failed files after the closing
// line. True when the closing line was written and no file failed. With
// reading.all_talkers the log says for each file what was read. `written`,
// if given, receives the full path of each file's output (after the size
// rule) once it is complete. When the host's pump throws Interrupted, the
// document being written is removed (a complete one, and the KML that the
// size rule is packing, stay), the log's last line says so, and Interrupted
// goes on to the host. With `report` each log also gets its ride report
// (report_name), after the calculations' output. The texts that name a
// setting take the host's words for it, whatever `reading` holds.
bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const Reading& reading = {},
                   const SummarySink& summaries = {}, KeepGoing* keep_going = nullptr,
                   Outputs* written = nullptr, const LapSink& laps = {}, bool report = false);

}  // namespace plenvix
