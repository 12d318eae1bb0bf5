#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/log.h"

namespace plenvix {

// The chosen input files, full paths. The window and the command-line tool
// own one each; the run removes a file from it when the user deletes it.
using FileList = std::vector<std::string>;

// Makes `files` the sorted copy of `paths` and lists their names in the log.
void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log);

// The base name of a path, and the name without its last extension.
std::string base_name(const std::string& path);
std::string without_extension(const std::string& name);

// Both exist and are one file: the same name, another spelling of it on a
// case-blind file system, or a link.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace plenvix
