/*
 * Splits the given paths into regular files and the rest, then hands both to Files_uebernehmen,
 * the rest as notes with a reason. not_a_log takes the reason from the file status, without
 * opening the file. Each note is kept beside its path until the notes are in path order.
 */
#include "app/core/readable_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace plenvix {
namespace {

// Why `path` can't be converted; nothing when it can.
std::optional<std::string> not_a_log(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(fs::u8path(path), ec);
    // Comes before the check of `ec`, which a missing file may set too.
    if (st.type() == fs::file_type::not_found) return "not found";
    if (ec) return "cannot be read: " + ec.message();
    if (fs::is_directory(st)) return "a folder";
    if (!fs::is_regular_file(st)) return "not a regular file";
    return std::nullopt;
}

// The name the user knows it by: the last part, also of "day1/".
std::string shown_name(const std::string& path) {
    fs::path p = fs::u8path(path);
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    const std::string name = p.filename().u8string();
    // A root such as "/" has no last part, so the path itself is shown.
    return name.empty() ? path : name;
}

}  // namespace

void adopt_readable_files(FileList& files, const std::vector<std::string>& paths, Log& log) {
    std::vector<std::string> readable;
    std::vector<std::pair<std::string, std::string>> left_out;  // path, note
    for (const std::string& path : paths) {
        if (auto why = not_a_log(path)) {
            left_out.emplace_back(path, "left out: " + shown_name(path) + " (" + *why + ")");
        } else {
            readable.push_back(path);
        }
    }
    std::sort(left_out.begin(), left_out.end());  // in the listing's order
    // unique drops equal neighbours, so it needs the sort before it; a path given twice leaves one
    // note.
    left_out.erase(std::unique(left_out.begin(), left_out.end()), left_out.end());
    std::vector<std::string> notes;
    for (auto& entry : left_out) notes.push_back(std::move(entry.second));
    Files_uebernehmen(files, readable, log, notes);
}

}  // namespace plenvix
