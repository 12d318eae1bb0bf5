#include "app/cli/choice_checks.h"

#include <algorithm>

namespace plenvix {
namespace {

bool any_built_by(const std::vector<Calculation>& calcs, Builder builder) {
    return std::any_of(calcs.begin(), calcs.end(), [builder](const Calculation& c) { return c.builder == builder; });
}

}  // namespace

std::string refusal(const std::vector<Calculation>& calcs, bool summary_csv, bool laps_given) {
    if (summary_csv && !any_built_by(calcs, Builder::summary)) {
        return "--summary-csv needs the calculation Statistik in the choice";
    }
    if (laps_given && !any_built_by(calcs, Builder::laps)) {
        return "--laps-csv, --lap-gate, --sector-gate and --track need the calculation Runden in the choice";
    }
    const bool gpx = any_built_by(calcs, Builder::gpx);
    if (gpx && std::any_of(calcs.begin(), calcs.end(), [](const Calculation& c) { return c.builder != Builder::gpx; })) {
        return "GPX goes alone in a choice: with other calculations the run would write a GPX and a KML "
               "document and report one";
    }
    return "";
}

std::string unknown_names_warning(const std::vector<Calculation>& calcs) {
    std::string warning;
    for (const Calculation& c : calcs) {
        if (!known_calculation(c.name)) {
            warning += "Warning: no builder knows the calculation \"" + c.name + "\"; it is converted as the window would\n";
        }
    }
    if (warning.empty()) return warning;
    warning += "Known calculations: ";
    for (std::string_view known : known_calculations) {
        if (known != known_calculations[0]) warning += ", ";
        warning += known;
    }
    return warning + "\n";
}

}  // namespace plenvix
