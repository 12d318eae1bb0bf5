#pragma once
// The trip summary in the log: a short block after a file's Output line.
#include "app/core/log.h"
#include "summary/trip_summary.h"

namespace plenvix {

void log_summary(Log& log, const TripSummary& summary);

}  // namespace plenvix
