#pragma once
// The options that the window's boxes and plenvix-cli's flags set, and the
// choice string both make of them.
#include <string>

namespace plenvix {

struct KmlOptions {
    bool Hoehe = false;
    std::string Hoehe_Option;  // the combo box's text, typed or picked
    bool Gesch = false;
    bool Besch = false;
    bool Details = false;
    std::string KML_Variant;
    bool GPX = false;
    bool Statistik = false;  // the trip summary
    bool Profil = false;     // the profile track
    bool Runden = false;     // the laps
};

// The calculation names joined by ":", in a fixed order; GPX replaces all.
std::string choice_string(const KmlOptions& o);

}  // namespace plenvix
