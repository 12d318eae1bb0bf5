#pragma once
// The trip summary in the log: a short block after a file's Output line.
#include <string>
#include <vector>

#include "summary/trip_summary.h"

namespace plenvix {

// The block's lines, each without its line end.
std::vector<std::string> summary_log_lines(const TripSummary& summary);

}  // namespace plenvix
