#include "laps/lap_fixes.h"

namespace plenvix {

void add_lap_fix(std::vector<LapFix>& out, const Detail& d, const DerivedFix& f) {
    if (!f.instant) return;
    double fraction = 0, scale = 0.1;
    for (char c : f.Zeit_us) {
        if (c < '0' || c > '9') break;
        fraction += (c - '0') * scale;
        scale /= 10;
    }
    out.push_back({static_cast<double>(*f.instant) + fraction, d.North, d.East, d.KMh, f.lean.Schraeglage});
}

std::vector<LapFix> read_lap_fixes(const std::filesystem::path& log, Host& host, const Reading& reading) {
    std::vector<LapFix> out;
    for_each_fix(
        log, host, [&](const Detail& d, const DerivedFix& f) { add_lap_fix(out, d, f); }, reading);
    return out;
}

}  // namespace plenvix
