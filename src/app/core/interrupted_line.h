#pragma once
// The last log line of a command that an interrupt stopped.
#include <string_view>

#include "app/core/log.h"
#include "common/interrupted.h"

namespace plenvix {

// "----- interrupted: run stopped, unfinished track_2D.kml removed": on a
// line of its own, `what` names the command, and what the interrupt left
// follows where there is something to say.
void log_interrupted(Log& log, std::string_view what, const Interrupted& stop);

}  // namespace plenvix
