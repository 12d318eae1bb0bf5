/*
 * Moves into files' folders, checks and deletes files, and builds the list of files to convert
 * with the names shown for them. Files_uebernehmen sorts the paths, drops repeats of one file and
 * logs the rest under the names that listed_names makes. enter_folder_of changes the current
 * folder of the whole process, so relative paths used afterwards start from there.
 */
#include "app/core/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <exception>
#include <map>
#include <thread>

#include "common/failure.h"

namespace fs = std::filesystem;

namespace plenvix {

std::string enter_folder_of(const std::string& path) {
    fs::path full = fs::u8path(path);
    if (full.has_parent_path()) {
        std::error_code ec;
        fs::current_path(full.parent_path(), ec);
        if (ec) throw Failure("cannot read '" + path + "': " + ec.message());
    }
    return full.filename().u8string();
}

void require_regular_file(const fs::path& input) {
    std::error_code ec;
    const fs::file_status st = fs::status(input, ec);
    // A missing file passes; a directory, a device or a file whose status can't be read does not.
    if (st.type() == fs::file_type::not_found || fs::is_regular_file(st)) return;
    std::string why = ec ? ec.message() : fs::is_directory(st) ? "it is a directory" : "it is not a regular file";
    throw Failure("cannot read '" + input.u8string() + "': " + why);
}

void delete_file(const fs::path& file) {
    std::error_code ec;
    // remove returns false without an error when there was nothing to delete; that counts as a
    // failure too, with no reason to add.
    if (!fs::remove(file, ec) || ec) {
        throw Failure("cannot delete '" + file.u8string() + "'" + (ec ? ": " + ec.message() : ""));
    }
}

// Deletes on a second thread so that the caller's thread can keep calling the pump, with pauses of
// 5 ms, however long the removal takes. An exception can't leave a thread by itself, so the
// removal's is carried over in failure and read after the join.
void delete_file(const fs::path& file, const std::function<void()>& pump) {
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread removal([&] {
        try {
            delete_file(file);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    // What the pump throws (an interrupt) waits for the removal: the file is
    // then either gone or there, never half of each.
    std::exception_ptr stopped;
    while (!done) {
        if (!stopped) {
            try {
                pump();
            } catch (...) {
                // Letting this escape would destroy a thread not yet joined, which ends the
                // program. Once the pump has thrown, it isn't called again.
                stopped = std::current_exception();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    removal.join();
    // A failed removal outranks an interrupt: the caller gets the Failure and the interrupt is
    // dropped.
    if (failure) std::rethrow_exception(failure);
    if (stopped) std::rethrow_exception(stopped);
}

namespace {

// Files that may be one: their resolved base names, case aside (case-blind
// file systems). Only files of one key are compared as files.
std::string alike_key(const std::string& path) {
    std::string key = resolved_path(fs::u8path(path)).filename().u8string();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The last `depth` parts of `parts` as a path; all of them when fewer.
std::string last_parts(const std::vector<fs::path>& parts, size_t depth) {
    fs::path out;
    // The sizes are unsigned, so they are compared before subtracting. With 3 parts and depth 2, k
    // starts at 1.
    for (size_t k = parts.size() > depth ? parts.size() - depth : 0; k < parts.size(); ++k) out /= parts[k];
    return out.u8string();
}

}  // namespace

std::vector<std::string> listed_names(const FileList& files) {
    std::vector<std::string> names;
    std::map<std::string, std::vector<size_t>> by_name;
    for (const std::string& f : files) {
        by_name[base_name(f)].push_back(names.size());
        names.push_back(base_name(f));
    }
    for (const auto& [name, group] : by_name) {
        if (group.size() < 2) continue;
        std::vector<std::vector<fs::path>> parts;
        for (size_t k : group) {
            const fs::path p = fs::u8path(files[k]).lexically_normal();
            parts.emplace_back(p.begin(), p.end());
        }
        // Each file with the fewest folders that no other file of the group
        // shares with it.
        for (size_t k = 0; k < group.size(); ++k) {
            // Starts with the file name and one folder, as the bare names are known to be equal.
            // Of a/x/t.log, b/x/t.log and c/y/t.log, the third stays at y/t.log, while the first
            // two share x/t.log and go on to depth 3.
            size_t depth = 2;
            auto shared = [&](size_t d) {
                for (size_t j = 0; j < parts.size(); ++j) {
                    if (j != k && last_parts(parts[j], d) == last_parts(parts[k], d)) return true;
                }
                return false;
            };
            while (depth < parts[k].size() && shared(depth)) ++depth;
            names[group[k]] = last_parts(parts[k], depth);
        }
    }
    return names;
}

void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log,
                       const std::vector<std::string>& notes) {
    // Copied before files is cleared, so paths may be that same list.
    FileList sorted = paths;
    std::sort(sorted.begin(), sorted.end());  // by character code
    files.clear();
    std::vector<size_t> times;  // how often each file of `files` was named
    std::map<std::string, std::vector<size_t>> alike;
    for (const std::string& path : sorted) {
        std::vector<size_t>& group = alike[alike_key(path)];
        auto same = std::find_if(group.begin(), group.end(), [&](size_t k) {
            return names_same_file(fs::u8path(files[k]), fs::u8path(path));
        });
        if (same != group.end()) {
            // The spelling that sorts first stays in files; later ones only raise its count.
            ++times[*same];
            continue;
        }
        group.push_back(files.size());
        files.push_back(path);
        times.push_back(1);
    }
    const std::vector<std::string> names = listed_names(files);
    log.line({"choosen Files:\n"});
    for (size_t k = 0; k < files.size(); ++k) {
        if (times[k] == 1) {
            log.line({" ", names[k]});
        } else {
            log.line({" ", names[k], "(named " + std::to_string(times[k]) + " times, converted once)"});
        }
    }
    for (const std::string& note : notes) log.line({" ", note});
    log.line({"\n"});
}

}  // namespace plenvix
