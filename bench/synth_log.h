#pragma once
// A synthetic NMEA log of a ride: test data for the benchmarks and the
// project's sample. The same options and seed give the same bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "synth_ride.h"

namespace plenvix::synth {

struct LogOptions {
    double duration_s = 600;
    int rate_hz = 1;                       // 1 or 10 fixes per second
    std::int64_t start_utc = 1781431110;   // 2026-06-14 09:58:30 UTC
    std::uint64_t seed = 1;
    RideStart ride;
};

struct LogSummary {
    std::uint64_t fixes = 0;
    std::uint64_t bytes = 0;
};

// Writes one GGA and one RMC sentence per fix; LF line ends.
LogSummary write_log(std::FILE* out, const LogOptions& options);  // throws std::runtime_error
LogSummary write_log(const std::filesystem::path& path, const LogOptions& options);

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", UTC, to seconds since 1970.
std::optional<std::int64_t> parse_utc(std::string_view text);

}  // namespace plenvix::synth
