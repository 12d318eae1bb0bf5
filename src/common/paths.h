#pragma once
// Names of input and output files, shared by the run and the builders.
#include <filesystem>
#include <string>

namespace plenvix {

// The base name of a path, and the name without its last extension.
std::string base_name(const std::string& path);
std::string without_extension(const std::string& name);

// Both exist and are one file: the same name, another spelling of it on a
// case-blind file system, or a link.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace plenvix
