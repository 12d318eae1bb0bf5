#pragma once
// The compression tool behind the Zip button: a .kml file becomes a .kmz
// archive in its place, any other file gets a .zip archive beside it.
#include <string>
#include <vector>

#include "app/core/log.h"

namespace plenvix {

// Packs `paths` in the given order. True when the closing line was written.
bool Files_for_kml2kmz(const std::vector<std::string>& paths, Log& log);

}  // namespace plenvix
