#pragma once
// What both fuzz targets share: a scratch folder per process, writing the
// input as a file, and checks that end the process with a report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace plenvix::fuzz {

// A folder of this process's own below the temporary directory, removed at exit.
const std::filesystem::path& scratch_folder();

void write_bytes(const std::filesystem::path& p, std::string_view bytes);

// Prints the failed check and aborts, so that libFuzzer saves the input.
[[noreturn]] void check_failed(const char* check, std::string_view detail);

}  // namespace plenvix::fuzz

#define FUZZ_CHECK(cond, detail) \
    do {                         \
        if (!(cond)) ::plenvix::fuzz::check_failed(#cond, (detail)); \
    } while (0)
