#pragma once
#include <string>
#include <vector>

#include "app/core/log.h"
#include "core/paths.h"

namespace plenvix {

// The chosen input files, full paths. The window and the command-line tool
// own one each; the run removes a file from it when the user deletes it.
using FileList = std::vector<std::string>;

// Makes `files` the sorted copy of `paths` and lists their names in the log.
void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log);

}  // namespace plenvix
