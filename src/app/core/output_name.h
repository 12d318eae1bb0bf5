#pragma once
// The name of a run's KML output, and the guard that keeps an output from
// replacing its own input.
#include <filesystem>
#include <string>
#include <vector>

#include "common/calculation.h"

namespace plenvix {

// The input's base name without its last extension, the suffix that the
// run's calculations give, and ".kml".
std::string output_name(const std::string& base, const std::vector<Calculation>& Berechnungen);

// The ride report's page: the input's base name without its last extension
// and "_Bericht.html".
std::string report_name(const std::string& base);

// The full paths of the documents that a run of `Berechnungen` may write
// for each of `inputs` (full paths): the KML, and the KMZ of the size rule.
std::vector<std::string> run_outputs(const std::vector<std::string>& inputs,
                                     const std::vector<Calculation>& Berechnungen);

// Throws Failure when `output` is `input` under another name.
void refuse_to_replace(const std::filesystem::path& output, const std::filesystem::path& input);

}  // namespace plenvix
