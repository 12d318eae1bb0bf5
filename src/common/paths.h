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

// The full path with its links followed as far as it exists.
std::filesystem::path resolved_path(const std::filesystem::path& p);

// `a` and `b` name one file: both exist and are one (a link, another
// spelling), or neither needs to exist and their full paths, links followed
// as far as they exist, are the same. For checks before a run, where a file
// named now may be made later.
bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace plenvix
