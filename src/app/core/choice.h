#pragma once
// What a run is to draw, as the window's boxes and plenvix-cli's flags
// choose it, and the choice string both make of it.
#include <bitset>
#include <string>

#include "common/views.h"

namespace plenvix {

struct ViewChoice {
    // The boxes of the window's "KML Converter", and the texts of its combo boxes.
    bool Hoehe = false;
    std::string Hoehe_Option;  // typed or picked
    bool Gesch = false;
    bool Besch = false;
    bool Details = false;
    std::string KML_Variant;
    bool GPX = false;

    // The opt-in views of the views table (the boxes of "More options",
    // plenvix-cli's flags for them), by the builder that draws each.
    bool chosen(Builder view) const { return opt_in_[static_cast<std::size_t>(view)]; }
    void choose(Builder view, bool on = true) { opt_in_[static_cast<std::size_t>(view)] = on; }
    // Any calculation at all: a KML box, GPX, or an opt-in calculation.
    bool any_calculation() const;

private:
    std::bitset<builder_kinds> opt_in_;
};

// The calculation names joined by ":", in the views table's order; GPX
// replaces all. The report is no calculation: it goes beside the choice.
std::string choice_string(const ViewChoice& c);

}  // namespace plenvix
