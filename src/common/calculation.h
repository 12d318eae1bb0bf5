#pragma once
// A calculation of a run, read once from its name. The name itself passes
// through unchanged: it names the folder and the line, and text typed into
// the window's combo boxes may make it any text at all. Everything the run
// and the builders decide by the name is decided here.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/views.h"

namespace plenvix {

// A line track, by the words its name contains.
enum class LineContent : std::uint8_t { altitude, speed, nothing };  // "Hoehe", else "Speed"
enum class LineColour : std::uint8_t { ground, altitude, speed, plain };  // "Boden", "Hoehe", "Speed"
enum class LineMode : std::uint8_t { clamp_to_ground, relative_to_ground, absolute };

// From the name "Details_<Style_Line>_<Style_Point>"; both "Speed" when the
// name has fewer pieces.
struct DetailStyles {
    std::string Style_Line = "Speed";
    std::string Style_Point = "Speed";
    // The line and the placemarks show the altitude (absolute) rather than
    // the speed. A typed Style_Line that is neither "Speed" nor "Hoehe" is
    // drawn as speed, the variant used when the name has no styles at all.
    bool altitude_line() const { return Style_Line == "Hoehe"; }
    bool colour_by_speed() const { return Style_Point == "Speed"; }
};

struct Calculation {
    std::string name;
    // The views table's, for a name it holds; a name it doesn't hold is a
    // detail track when it begins with "Details", else a line.
    Builder builder = Builder::line;
    LineContent line_content = LineContent::nothing;
    LineColour line_colour = LineColour::plain;
    LineMode line_mode = LineMode::relative_to_ground;
    DetailStyles styles;
    // For the output's name: whether the name contains "Details", which of
    // the detail variants' codes it contains (bit k: detail_codes[k]), and
    // the suffix it gives as a run's first calculation otherwise.
    bool names_details = false;
    std::uint8_t detail_code_bits = 0;
    std::string_view first_suffix;
};

// The detail variants' patterns and their codes in output names, in the
// order they are tested.
struct DetailCode {
    std::string_view pattern, code;
};
inline constexpr DetailCode detail_codes[] = {
    {"Speed_Speed", "Sp_Sp"}, {"Speed_G", "Sp_G"}, {"Hoehe_Speed", "H_Sp"}, {"Hoehe_G", "H_G"}};

Calculation parse_calculation(std::string_view name);

// The names that the window's boxes build (the views table's
// calculations), each drawn by its builder as meant. Any other name is
// built all the same, by the rules above (a typed combo text gives such
// names): known_calculation tells the two apart, so that a caller can warn.
bool known_calculation(std::string_view name);

// The calculations of a choice string: its non-empty pieces split at ":".
std::vector<Calculation> parse_choice(std::string_view choice);

}  // namespace plenvix
