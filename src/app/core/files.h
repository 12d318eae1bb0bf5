#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/log.h"
#include "common/paths.h"

namespace plenvix {

// The chosen input files, full paths. The window and the command-line tool
// own one each; the run removes a file from it when the user deletes it.
using FileList = std::vector<std::string>;

// Makes the folder of `path` (a full path) the current one and returns the
// file's base name, by which a command handles it from then on. Throws
// Failure when the folder is gone or closed.
std::string enter_folder_of(const std::string& path);

// Throws Failure when `input` is there but is no regular file (after links):
// a folder, a device or a FIFO is no log, reading one may block, and its
// outputs would go where the user never put a log. A missing file is left
// to the reading, which reports it.
void require_regular_file(const std::filesystem::path& input);

// Deletes a file that must go; throws Failure when it stays.
void delete_file(const std::filesystem::path& file);
// The same for a file that may be large: the file system can take a good
// part of a second to free hundreds of megabytes, so the removal runs on a
// thread of its own while `pump` goes on being called.
void delete_file(const std::filesystem::path& file, const std::function<void()>& pump);

// The names by which the log shows `files` (full paths), in their order: the
// base name, or for a file whose base name another one has too, as few of
// its last folders before it as tell it from each of those ("day1/ride.nmea").
std::vector<std::string> listed_names(const FileList& files);

// Makes `files` the sorted copy of `paths`, each file once however often and
// by whichever path it was named, and lists their names in the log, with a
// note at a file that was named more than once; `notes`, each on a line of
// its own, end the listing.
void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log,
                       const std::vector<std::string>& notes = {});

}  // namespace plenvix
