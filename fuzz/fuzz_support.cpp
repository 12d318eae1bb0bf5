/*
 * Gives a fuzz process its own scratch folder, named by process id, and ends the process when a
 * file operation or check fails.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace plenvix::fuzz {

namespace {
struct Folder {
    fs::path path;
    Folder() : path(fs::temp_directory_path() / ("plenvix-fuzz-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        // The working directory may still be this folder, so the process steps out before removing
        // it.
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(path, ec);
    }
};
}  // namespace

const fs::path& scratch_folder() {
    // Created on the first call and destroyed at normal exit; an abort skips the destructor, so
    // the folder then stays.
    static Folder folder;
    return folder.path;
}

void write_bytes(const fs::path& p, std::string_view bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) check_failed("fopen", p.native());
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) check_failed("fwrite", p.native());
    std::fclose(f);
}

void check_failed(const char* check, std::string_view detail) {
    std::fprintf(stderr, "check failed: %s\n%.*s\n", check, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace plenvix::fuzz
