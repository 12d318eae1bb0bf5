#pragma once
#include <cstdio>
#include <filesystem>

namespace plenvix {

// Opens a new file for reading and writing in `folder` that no one else can
// see by name and that is gone when it is closed, also when the process ends
// without closing it. nullptr on failure (errno says why).
std::FILE* open_scratch_file(const std::filesystem::path& folder);

}  // namespace plenvix
