/*
 * Derives a run's output names from the input's name and the chosen calculations. suffix_for
 * settles the part before ".kml", and run_outputs goes through output_name too, so its paths agree
 * with the name a run gives its KML document. refuse_to_replace throws when an output's path leads
 * back to the input.
 */
#include "app/core/output_name.h"

#include <algorithm>

#include "common/failure.h"
#include "common/paths.h"

namespace plenvix {
namespace {

std::string suffix_for(const std::vector<Calculation>& calcs) {
    const bool details = std::any_of(calcs.begin(), calcs.end(), [](const Calculation& c) { return c.names_details; });
    // Needs at least one calculation: the first one's suffix counts when none names details.
    if (!details) return std::string(calcs.front().first_suffix);
    // The first pattern that any name holds, in the patterns' order.
    unsigned held = 0;
    for (const Calculation& c : calcs) held |= c.detail_code_bits;
    for (size_t k = 0; k < std::size(detail_codes); ++k) {
        // Bit k stands for detail_codes[k], so held = 6 (bits 1 and 2) gives the code at index 1.
        if (held & (1u << k)) return "_Details_" + std::string(detail_codes[k].code);
    }
    return "_Details_";
}

}  // namespace

std::string output_name(const std::string& base, const std::vector<Calculation>& Berechnungen) {
    return without_extension(base) + suffix_for(Berechnungen) + ".kml";
}

std::string report_name(const std::string& base) {
    return without_extension(base) + std::string(view_of(Builder::report).suffix) + ".html";
}

std::vector<std::string> run_outputs(const std::vector<std::string>& inputs,
                                     const std::vector<Calculation>& Berechnungen) {
    std::vector<std::string> out;
    if (Berechnungen.empty()) return out;
    for (const std::string& input : inputs) {
        const std::filesystem::path in = std::filesystem::u8path(input);
        std::filesystem::path kml = in.parent_path() / output_name(in.filename().u8string(), Berechnungen);
        out.push_back(kml.u8string());
        // replace_extension changes `kml` itself, so the .kml path has to be stored first.
        out.push_back(kml.replace_extension(".kmz").u8string());
    }
    return out;
}

void refuse_to_replace(const std::filesystem::path& output, const std::filesystem::path& input) {
    if (same_file(output, input)) {
        throw Failure("the output '" + output.u8string() + "' would replace its own input");
    }
}

}  // namespace plenvix
