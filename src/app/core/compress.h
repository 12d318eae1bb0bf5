#pragma once
// The compression tool behind the Zip button: a .kml file becomes a .kmz
// archive in its place, any other file gets a .zip archive beside it.
#include <string>
#include <vector>

#include "app/core/log.h"
#include "app/core/open_outputs.h"

namespace plenvix {

// Packs `paths` in the given order. True when the closing line was written.
// `written`, if given, receives the full path of each archive once it is
// complete. When the host's pump throws Interrupted, the archive being made
// is given up (its file stays), the log's last line says so, and Interrupted
// goes on to the host.
bool Files_for_kml2kmz(const std::vector<std::string>& paths, Log& log, Outputs* written = nullptr);

}  // namespace plenvix
