// The views that the window's boxes and plenvix-cli's flags choose make the
// choice string in a fixed order; GPX replaces every other calculation.
#include <gtest/gtest.h>

#include "app/core/choice.h"

namespace plenvix {
namespace {

// Pins the exact text, colons included. Without an altitude part the string still starts with a
// colon: Gesch alone gives ":Speed_relativ", while Hoehe with "absolut" puts its own word there.
// Only the choice with nothing set and the one with GPX come out without any colon in front and
// without an altitude part.
TEST(ChoiceString, FollowsTheOptionsInTheirFixedOrder) {
    struct Case {
        // A plain function pointer, so the lambdas in the table must capture nothing.
        void (*set)(ViewChoice&);
        const char* choice;
    } cases[] = {
        {[](ViewChoice&) {}, ""},
        {[](ViewChoice& o) { o.Gesch = true; }, ":Speed_relativ"},
        {[](ViewChoice& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "absolut";
             o.Besch = true;
             o.Details = true;
             o.KML_Variant = "Hoehe_G-Force";
         },
         "Hoehe_absolut:Beschleunigung:Details_Hoehe_G-Force"},
        {[](ViewChoice& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "frei getippt";  // typed text unchanged
         },
         "Hoehe_frei getippt"},
        {[](ViewChoice& o) {
             o.Hoehe_Option = "Boden";  // a combo's text counts only with its box
             o.KML_Variant = "Speed_Speed";
         },
         ""},
        {[](ViewChoice& o) {
             o.Details = true;
             o.KML_Variant = "Speed_Speed";
             o.choose(Builder::summary);
         },
         ":Details_Speed_Speed:Statistik"},
        {[](ViewChoice& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "Boden";
             o.Details = true;
             o.KML_Variant = "Hoehe_Speed";
             o.choose(Builder::summary);
             o.choose(Builder::profile);
         },
         "Hoehe_Boden:Details_Hoehe_Speed:Statistik:Profil"},
        {[](ViewChoice& o) { o.choose(Builder::profile); }, ":Profil"},
        // The views table's order, whatever the order of choosing; the
        // report is no calculation.
        {[](ViewChoice& o) {
             // Chosen as laps, report, summary, yet the string reads ":Statistik:Runden": choosing
             // marks a view and its place comes from the table.
             o.choose(Builder::laps);
             o.choose(Builder::report);
             o.choose(Builder::summary);
         },
         ":Statistik:Runden"},
        {[](ViewChoice& o) {
             o.choose(Builder::profile);
             o.choose(Builder::profile, false);
         },
         ""},
        {[](ViewChoice& o) {
             o.Details = true;
             o.choose(Builder::summary);
             o.choose(Builder::laps);
             // Set after the opt-in views on purpose: the order of the assignments must not show
             // in the string.
             o.KML_Variant = "Hoehe_G-Force";
         },
         ":Details_Hoehe_G-Force:Statistik:Runden"},
        {[](ViewChoice& o) {
             o.Hoehe = o.Gesch = o.Besch = o.Details = true;
             o.choose(Builder::summary);
             o.choose(Builder::profile);
             o.Hoehe_Option = "Boden";
             o.KML_Variant = "Speed_Speed";
             // GPX wins even when it is set last, over four boxes and two opt-in views.
             o.GPX = true;
         },
         "GPX"},
    };
    for (const auto& c : cases) {
        // A fresh ViewChoice per case, so no box set by one lambda reaches the next.
        ViewChoice o;
        c.set(o);
        EXPECT_EQ(choice_string(o), c.choice);
    }
}

}  // namespace
}  // namespace plenvix
