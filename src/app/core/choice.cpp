#include "app/core/choice.h"

namespace plenvix {

std::string choice_string(const KmlOptions& o) {
    if (o.GPX) return "GPX";
    std::string choice;
    if (o.Hoehe) choice += "Hoehe_" + o.Hoehe_Option;
    if (o.Gesch) choice += ":Speed_relativ";
    if (o.Besch) choice += ":Beschleunigung";
    if (o.Details) choice += ":Details_" + o.KML_Variant;
    if (o.Statistik) choice += ":Statistik";
    if (o.Profil) choice += ":Profil";
    if (o.Runden) choice += ":Runden";
    return choice;
}

}  // namespace plenvix
