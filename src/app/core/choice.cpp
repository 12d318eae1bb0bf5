/*
 * Turns the chosen boxes and opt-in views into one string and tells whether a calculation is among
 * them; an opt-in view that is no calculation counts in neither.
 */
#include "app/core/choice.h"

namespace plenvix {

bool ViewChoice::any_calculation() const {
    if (Hoehe || Gesch || Besch || Details || GPX) return true;
    for (const View& v : views) {
        if (v.opt_in() && v.calculation && chosen(v.builder)) return true;
    }
    return false;
}

std::string choice_string(const ViewChoice& c) {
    if (c.GPX) return std::string(view_of(Builder::gpx).name);
    std::string choice;
    if (c.Hoehe) choice += "Hoehe_" + c.Hoehe_Option;
    if (c.Gesch) choice += ":Speed_relativ";
    if (c.Besch) choice += ":Beschleunigung";
    if (c.Details) choice += ":Details_" + c.KML_Variant;
    for (const View& v : views) {
        // The colon comes with the name, so a single opt-in view gives ":" and its name.
        if (v.opt_in() && v.calculation && c.chosen(v.builder)) choice.append(":").append(v.name);
    }
    return choice;
}

}  // namespace plenvix
