#include "app/core/files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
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
    if (st.type() == fs::file_type::not_found || fs::is_regular_file(st)) return;
    std::string why = ec ? ec.message() : fs::is_directory(st) ? "it is a directory" : "it is not a regular file";
    throw Failure("cannot read '" + input.u8string() + "': " + why);
}

void delete_file(const fs::path& file) {
    std::error_code ec;
    if (!fs::remove(file, ec) || ec) {
        throw Failure("cannot delete '" + file.u8string() + "'" + (ec ? ": " + ec.message() : ""));
    }
}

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
                stopped = std::current_exception();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    removal.join();
    if (failure) std::rethrow_exception(failure);
    if (stopped) std::rethrow_exception(stopped);
}

void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log) {
    files = paths;
    std::sort(files.begin(), files.end());  // by character code
    log.line({"choosen Files:\n"});
    for (const std::string& path : files) log.line({" ", base_name(path)});
    log.line({"\n"});
}

}  // namespace plenvix
