#pragma once
// The laps in the log: after the file's Output line (and the trip summary).
#include <string_view>

#include "app/core/log.h"
#include "laps/laps.h"

namespace plenvix {

// `track_file`: the file the lines came from, as given; empty without one.
void log_laps(Log& log, const LapTable& laps, std::string_view track_file);

}  // namespace plenvix
