// A calculation's name is read once; the run, the builders and the output
// name act on what was read. Names typed into the window's combo boxes
// pass through unchanged.
#include <gtest/gtest.h>

#include "common/calculation.h"

namespace plenvix {
namespace {

TEST(Calculation, BuilderAndLineFromTheName) {
    struct Case {
        const char* name;
        Builder builder;
        LineContent content;
        LineColour colour;
        LineMode mode;
    } cases[] = {
        {"Hoehe_Boden", Builder::line, LineContent::altitude, LineColour::ground, LineMode::clamp_to_ground},
        {"Hoehe_relativ", Builder::line, LineContent::altitude, LineColour::altitude, LineMode::relative_to_ground},
        {"Hoehe_absolut", Builder::line, LineContent::altitude, LineColour::altitude, LineMode::absolute},
        {"Speed_relativ", Builder::line, LineContent::speed, LineColour::speed, LineMode::relative_to_ground},
        {"Beschleunigung", Builder::acceleration, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        {"Details_Speed_Speed", Builder::detail, LineContent::speed, LineColour::speed, LineMode::relative_to_ground},
        {"GPX", Builder::gpx, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        {"Statistik", Builder::summary, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        {"Profil", Builder::profile, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        {"Runden", Builder::laps, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        // Typed into a combo box: the words decide, in their order.
        {"Hoehe_Boden_absolut", Builder::line, LineContent::altitude, LineColour::ground, LineMode::clamp_to_ground},
        {"Speed_Hoehe", Builder::line, LineContent::altitude, LineColour::altitude, LineMode::relative_to_ground},
        {"Speed_Boden", Builder::line, LineContent::speed, LineColour::ground, LineMode::clamp_to_ground},
        {"Hoehe_Quatsch", Builder::line, LineContent::altitude, LineColour::altitude, LineMode::relative_to_ground},
        {"Beschleunigung2", Builder::line, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
        {"xDetails_Speed", Builder::line, LineContent::speed, LineColour::speed, LineMode::relative_to_ground},
        {"gpx", Builder::line, LineContent::nothing, LineColour::plain, LineMode::relative_to_ground},
    };
    for (const auto& c : cases) {
        const Calculation calc = parse_calculation(c.name);
        EXPECT_EQ(calc.name, c.name);
        EXPECT_EQ(calc.builder, c.builder) << c.name;
        EXPECT_EQ(calc.line_content, c.content) << c.name;
        EXPECT_EQ(calc.line_colour, c.colour) << c.name;
        EXPECT_EQ(calc.line_mode, c.mode) << c.name;
    }
}

TEST(Calculation, DetailStylesFromTheName) {
    struct Case {
        const char* name;
        const char* line;
        const char* point;
        bool altitude;
        bool by_speed;
    } cases[] = {
        {"Details_Speed_Speed", "Speed", "Speed", false, true},
        {"Details_Speed_G-Force", "Speed", "G-Force", false, false},
        {"Details_Hoehe_Speed", "Hoehe", "Speed", true, true},
        {"Details_Hoehe_G-Force", "Hoehe", "G-Force", true, false},
        {"Details_Hoehe", "Speed", "Speed", false, true},
        {"Details", "Speed", "Speed", false, true},
        {"Details_Boden_Speed", "Boden", "Speed", false, true},  // typed: drawn as speed
        {"Details_Hoehe_Speed_x", "Hoehe", "Speed", true, true},
    };
    for (const auto& c : cases) {
        const DetailStyles s = parse_calculation(c.name).styles;
        EXPECT_EQ(s.Style_Line, c.line) << c.name;
        EXPECT_EQ(s.Style_Point, c.point) << c.name;
        EXPECT_EQ(s.altitude_line(), c.altitude) << c.name;
        EXPECT_EQ(s.colour_by_speed(), c.by_speed) << c.name;
    }
}

// The words of the window's combo boxes make the views table's names, each
// drawn by the builder its box means.
TEST(Calculation, TheComboBoxesWordsMakeKnownCalculations) {
    for (std::string_view option : altitude_options) {
        const Calculation c = parse_calculation("Hoehe_" + std::string(option));
        EXPECT_TRUE(known_calculation(c.name)) << c.name;
        EXPECT_EQ(c.builder, Builder::line) << c.name;
        EXPECT_EQ(c.line_content, LineContent::altitude) << c.name;
    }
    for (std::string_view variant : KML_Variant_List) {
        const Calculation c = parse_calculation("Details_" + std::string(variant));
        EXPECT_TRUE(known_calculation(c.name)) << c.name;
        EXPECT_EQ(c.builder, Builder::detail) << c.name;
        EXPECT_NE(c.detail_code_bits, 0) << c.name;  // a code of its own in the output's name
    }
}

// Every kind of builder draws a view of the table, and the flags and boxes of
// the opt-in views are whole: a name once, a flag with its help and a box.
TEST(Calculation, TheViewsTableIsWhole) {
    for (std::size_t k = 0; k < builder_kinds; ++k) {
        const Builder kind = static_cast<Builder>(k);
        EXPECT_EQ(view_of(kind).builder, kind) << k;
    }
    for (const View& v : views) {
        SCOPED_TRACE(std::string(v.name));
        EXPECT_EQ(calculation_view(v.name), v.calculation ? &v : nullptr);
        EXPECT_EQ(v.opt_in(), !v.box_label.empty());
        EXPECT_EQ(v.opt_in(), !v.flag_help.empty());
        if (v.opt_in()) {
            EXPECT_EQ(v.flag.substr(0, 2), "--");
        }
        if (v.calculation) {
            EXPECT_EQ(parse_calculation(v.name).builder, v.builder);
        } else {
            EXPECT_TRUE(v.opt_in());  // chosen only beside the calculations
        }
    }
}

TEST(Calculation, ChoiceIgnoresEmptyPiecesAndKeepsTheOrder) {
    auto names = [](std::string_view choice) {
        std::vector<std::string> out;
        for (const Calculation& c : parse_choice(choice)) out.push_back(c.name);
        return out;
    };
    EXPECT_EQ(names(":Speed_relativ"), std::vector<std::string>{"Speed_relativ"});
    EXPECT_EQ(names("Hoehe_absolut:Beschleunigung::Details_Hoehe_G-Force:"),
              (std::vector<std::string>{"Hoehe_absolut", "Beschleunigung", "Details_Hoehe_G-Force"}));
    EXPECT_EQ(names("Hoehe_ Boden"), std::vector<std::string>{"Hoehe_ Boden"});  // typed text as it is
    EXPECT_TRUE(names("").empty());
    EXPECT_TRUE(names(":::").empty());
}

}  // namespace
}  // namespace plenvix
