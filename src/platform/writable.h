#pragma once
#include <filesystem>

namespace plenvix {

// True when `file` is missing or may be opened for writing; false when it
// exists and may not, errno saying why (EACCES for a read-only file). It is
// opened without truncating, and closed at once.
bool writable_or_missing(const std::filesystem::path& file);

}  // namespace plenvix
