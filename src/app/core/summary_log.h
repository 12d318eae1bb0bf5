#pragma once
// The trip summary in the log: a short block after a file's Output line.
#include "app/core/log.h"
#include "common/setting_names.h"
#include "summary/trip_summary.h"

namespace plenvix {

// `names`: the run's host's words for the settings.
void log_summary(Log& log, const TripSummary& summary, const SettingNames& names);

}  // namespace plenvix
