/*
 * Turns each fix a log yields into a LapFix and collects them in the order for_each_fix delivers
 * them.
 */
#include "laps/lap_fixes.h"

namespace plenvix {

void add_lap_fix(std::vector<LapFix>& out, const Detail& d, const DerivedFix& f) {
    const std::optional<double> t = instant_seconds(f);
    if (!t) return;
    // LapFix keeps the way in metres: 1.5 km becomes 1500.
    out.push_back({*t, d.North, d.East, d.KMh, f.view_lean.Schraeglage, f.way_km * 1000});
}

std::vector<LapFix> read_lap_fixes(const std::filesystem::path& input, Host& host, const Reading& reading) {
    std::vector<LapFix> out;
    for_each_fix(
        input, host, [&](const Detail& d, const DerivedFix& f) { add_lap_fix(out, d, f); }, reading);
    return out;
}

}  // namespace plenvix
