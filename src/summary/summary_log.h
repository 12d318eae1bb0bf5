#pragma once
// The trip summary in the log: a short block after a file's Output line.
#include <string>
#include <vector>

#include "common/setting_names.h"
#include "summary/trip_summary.h"

namespace plenvix {

// The block's lines, each without its line end; `names`: the run's host's
// words for the settings.
std::vector<std::string> summary_log_lines(const TripSummary& summary, const SettingNames& names);

}  // namespace plenvix
