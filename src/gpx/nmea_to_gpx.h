#pragma once
// "GPX": a GPX 1.1 track written beside the log, read by its own rules.
#include <filesystem>

#include "common/calculation.h"
#include "common/host.h"
#include "nmea/reading.h"
#include "tracks/builders.h"

namespace plenvix {

// Writes its own document beside the log and hands back its name.
Built NMEA_to_GPX(const std::filesystem::path& input, const Calculation& calc, Host& host,
                  const Reading& reading = {});

}  // namespace plenvix
