#pragma once
// What plenvix-cli checks in a choice before the run: the window builds its
// choices from its boxes, a command line can give any text.
#include <string>
#include <vector>

#include "common/calculation.h"

namespace plenvix {

// Why the calculations are bad usage, or "" when they are not: a choice the
// window never builds, whose outputs would not be what the run reports.
// `laps_given`: a lap CSV or lines of the laps were given.
std::string refusal(const std::vector<Calculation>& calcs, bool summary_csv, bool laps_given = false);

// The warning about names that no builder knows, naming the known ones; ""
// when every name is known. Such names are converted all the same, as the
// window converts the text typed into a combo box.
std::string unknown_names_warning(const std::vector<Calculation>& calcs);

}  // namespace plenvix
