#pragma once
// After a command, its outputs opened with the desktop's program for their
// types (the window's box "Ergebnis öffnen", plenvix-cli --open).
#include <string>
#include <vector>

#include "app/core/log.h"

namespace plenvix {

// The full paths of the files a command wrote, in the order written.
using Outputs = std::vector<std::string>;

// Opens each of `outputs`. A type without a program, or a launcher that
// fails, gets a line in the log; neither fails the command.
void open_outputs(const Outputs& outputs, Log& log);

}  // namespace plenvix
