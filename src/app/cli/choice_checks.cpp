/*
 * Examines the parsed calculations of a choice and returns a text, which is empty when there is
 * nothing to say. refusal gives the first reason it finds against the choice, going by the
 * calculations' builders; unknown_names_warning goes by their names and lists those that no
 * builder knows. Neither changes the list.
 */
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
        return "--summary-csv needs the calculation " + std::string(view_of(Builder::summary).name) + " in the choice";
    }
    if (laps_given && !any_built_by(calcs, Builder::laps)) {
        return "--laps-csv, --lap-gate, --sector-gate and --track need the calculation " +
               std::string(view_of(Builder::laps).name) + " in the choice";
    }
    const auto alone =
        std::find_if(calcs.begin(), calcs.end(), [](const Calculation& c) { return view_of(c.builder).alone; });
    // Several calculations of the one builder pass; a single one of another builder beside them is
    // refused. An empty list never gets this far, as `alone` is then the end.
    if (alone != calcs.end() && !std::all_of(calcs.begin(), calcs.end(), [&](const Calculation& c) {
            return c.builder == alone->builder;
        })) {
        const std::string name(view_of(alone->builder).name);
        return name + " goes alone in a choice: with other calculations the run would write a " + name +
               " and a KML document and report one";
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
    const char* comma = "";
    for (const View& v : views) {
        // Views that are no calculation are left out, since a choice cannot name them.
        if (!v.calculation) continue;
        warning.append(comma).append(v.name);
        comma = ", ";
    }
    return warning + "\n";
}

}  // namespace plenvix
