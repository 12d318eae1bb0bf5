// The options that the window's boxes and plenvix-cli's flags set make the
// choice string in a fixed order; GPX replaces every other calculation.
#include <gtest/gtest.h>

#include "app/core/choice.h"

namespace plenvix {
namespace {

TEST(ChoiceString, FollowsTheOptionsInTheirFixedOrder) {
    struct Case {
        void (*set)(KmlOptions&);
        const char* choice;
    } cases[] = {
        {[](KmlOptions&) {}, ""},
        {[](KmlOptions& o) { o.Gesch = true; }, ":Speed_relativ"},
        {[](KmlOptions& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "absolut";
             o.Besch = true;
             o.Details = true;
             o.KML_Variant = "Hoehe_G-Force";
         },
         "Hoehe_absolut:Beschleunigung:Details_Hoehe_G-Force"},
        {[](KmlOptions& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "frei getippt";  // typed text unchanged
         },
         "Hoehe_frei getippt"},
        {[](KmlOptions& o) {
             o.Hoehe_Option = "Boden";  // a combo's text counts only with its box
             o.KML_Variant = "Speed_Speed";
         },
         ""},
        {[](KmlOptions& o) {
             o.Details = true;
             o.KML_Variant = "Speed_Speed";
             o.Statistik = true;
         },
         ":Details_Speed_Speed:Statistik"},
        {[](KmlOptions& o) {
             o.Hoehe = true;
             o.Hoehe_Option = "Boden";
             o.Details = true;
             o.KML_Variant = "Hoehe_Speed";
             o.Statistik = true;
             o.Profil = true;
         },
         "Hoehe_Boden:Details_Hoehe_Speed:Statistik:Profil"},
        {[](KmlOptions& o) { o.Profil = true; }, ":Profil"},
        {[](KmlOptions& o) {
             o.Details = o.Statistik = o.Runden = true;
             o.KML_Variant = "Hoehe_G-Force";
         },
         ":Details_Hoehe_G-Force:Statistik:Runden"},
        {[](KmlOptions& o) {
             o.Hoehe = o.Gesch = o.Besch = o.Details = o.Statistik = o.Profil = true;
             o.Hoehe_Option = "Boden";
             o.KML_Variant = "Speed_Speed";
             o.GPX = true;
         },
         "GPX"},
    };
    for (const auto& c : cases) {
        KmlOptions o;
        c.set(o);
        EXPECT_EQ(choice_string(o), c.choice);
    }
}

}  // namespace
}  // namespace plenvix
