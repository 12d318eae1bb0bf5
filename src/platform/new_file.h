#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace plenvix {

// Creates a new, empty file in `folder` named `stem`, six random letters or
// digits and `tail`, and returns its path. The name is created exclusively,
// so no file that is already there is opened, truncated or replaced, however
// it is named; a name that is taken gives way to another. An empty path on
// failure (errno says why).
std::filesystem::path create_new_file(const std::filesystem::path& folder, const std::string& stem,
                                      const std::string& tail);

// The same with the names that `name` gives for the tries 0, 1, ...; when
// `tries` names are taken, an empty path (errno EEXIST).
std::filesystem::path create_new_file(const std::filesystem::path& folder, const std::function<std::string(int)>& name,
                                      int tries);

}  // namespace plenvix
