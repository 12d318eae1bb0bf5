/*
 * Ends a stopped command's log with one line through Log::apart, which first closes a line still
 * open.
 */
#include "app/core/interrupted_line.h"

#include <string>

namespace plenvix {

void log_interrupted(Log& log, std::string_view what, const Interrupted& stop) {
    std::string text = "----- interrupted: " + std::string(what) + " stopped";
    if (!stop.left.empty()) text += ", " + stop.left;
    log.apart(text);
}

}  // namespace plenvix
