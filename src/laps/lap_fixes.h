#pragma once
// The settled fixes as the lap timer takes them: their instant with its
// fraction, place, speed, the lean the detail track shows and their way.
#include <filesystem>
#include <vector>

#include "common/host.h"
#include "nmea/reading.h"
#include "fixes/fix_stream.h"
#include "laps/laps.h"

namespace plenvix {

// Keeps a fix whose date and time converted; others cannot be timed.
void add_lap_fix(std::vector<LapFix>& out, const Detail& d, const DerivedFix& f);

// Every timed fix of a log, read as the detail track reads it.
std::vector<LapFix> read_lap_fixes(const std::filesystem::path& input, Host& host, const Reading& reading = {});

}  // namespace plenvix
