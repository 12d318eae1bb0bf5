#pragma once
// The window's file list: only what can be converted gets in, so that a
// folder or a missing file among the dropped or named ones stops no run.
#include <string>
#include <vector>

#include "app/core/files.h"
#include "app/core/log.h"

namespace plenvix {

// Files_uebernehmen with the regular files (after links) of `paths` alone;
// the listing ends with a line per name left out, saying why.
void adopt_readable_files(FileList& files, const std::vector<std::string>& paths, Log& log);

}  // namespace plenvix
