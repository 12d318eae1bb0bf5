#pragma once
// The laps in the log: after the file's Output line (and the trip summary).
#include <string>
#include <string_view>
#include <vector>

#include "laps/laps.h"

namespace plenvix {

// The block's lines, each without its line end. `track_file`: the file the
// lines came from, as given; empty without one.
std::vector<std::string> laps_log_lines(const LapTable& laps, std::string_view track_file);

}  // namespace plenvix
