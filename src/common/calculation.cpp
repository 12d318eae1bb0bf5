/*
 * Reads each property of a calculation from its name through a separate helper, and
 * parse_calculation gathers the results. The builder and the first suffix ask the views table
 * first and fall back on how the name begins. Line properties, styles and code bits come from the
 * text alone, even for names the table holds. parse_choice cuts a choice at its colons and sends
 * the pieces through the same parser, in order.
 */
#include "common/calculation.h"

namespace plenvix {
namespace {

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }
bool starts_with(std::string_view s, std::string_view what) { return s.substr(0, what.size()) == what; }

Builder builder_of(std::string_view name) {
    if (const View* v = calculation_view(name)) return v->builder;
    return starts_with(name, "Details") ? Builder::detail : Builder::line;
}

LineContent line_content_of(std::string_view name) {
    if (contains(name, "Hoehe")) return LineContent::altitude;
    if (contains(name, "Speed")) return LineContent::speed;
    return LineContent::nothing;
}

LineColour line_colour_of(std::string_view name) {
    // The order decides: a name with both "Boden" and "Hoehe" gets the ground colour, though
    // line_content_of calls its content altitude.
    if (contains(name, "Boden")) return LineColour::ground;
    if (contains(name, "Hoehe")) return LineColour::altitude;
    if (contains(name, "Speed")) return LineColour::speed;
    return LineColour::plain;
}

LineMode line_mode_of(std::string_view name) {
    if (contains(name, "Boden")) return LineMode::clamp_to_ground;
    if (contains(name, "relativ")) return LineMode::relative_to_ground;
    if (contains(name, "absolut")) return LineMode::absolute;
    return LineMode::relative_to_ground;
}

// Cuts at most three pieces at "_": "Details_Hoehe_Speed" gives "Hoehe" and "Speed", and anything
// after a third "_" is dropped. "Details_Hoehe" has two pieces, so both styles keep their default.
// An empty piece counts and replaces the default with an empty style.
DetailStyles styles_of(std::string_view name) {
    std::string_view pieces[3];
    size_t count = 0, start = 0;
    while (count < 3) {
        size_t cut = name.find('_', start);
        pieces[count++] = name.substr(start, cut == std::string_view::npos ? cut : cut - start);
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    DetailStyles s;
    if (count == 3) {
        s.Style_Line = std::string(pieces[1]);
        s.Style_Point = std::string(pieces[2]);
    }
    return s;
}

// A name that no view holds (a typed combo text) by its start: the suffix of
// the line or the curtains whose word it begins with.
struct TypedSuffix {
    std::string_view start, suffix;
};
constexpr TypedSuffix typed_suffixes[] = {{"Hoehe", "_Hoehe"}, {"Beschleunigung", "_Beschl"}, {"Speed", "_Speed"}};

std::string_view first_suffix_of(std::string_view name) {
    if (const View* v = calculation_view(name)) return v->suffix;
    for (const TypedSuffix& t : typed_suffixes) {
        if (starts_with(name, t.start)) return t.suffix;
    }
    return "";
}

}  // namespace

Calculation parse_calculation(std::string_view name) {
    Calculation c;
    c.name = std::string(name);
    c.builder = builder_of(name);
    c.line_content = line_content_of(name);
    c.line_colour = line_colour_of(name);
    c.line_mode = line_mode_of(name);
    c.styles = styles_of(name);
    c.names_details = contains(name, "Details");
    // The tests are independent, so several bits can be set; "Details_Hoehe_Speed" matches only
    // index 2 and gives 4.
    for (size_t k = 0; k < std::size(detail_codes); ++k) {
        if (contains(name, detail_codes[k].pattern)) c.detail_code_bits |= static_cast<std::uint8_t>(1u << k);
    }
    c.first_suffix = first_suffix_of(name);
    return c;
}

bool known_calculation(std::string_view name) { return calculation_view(name) != nullptr; }

std::vector<Calculation> parse_choice(std::string_view choice) {
    std::vector<Calculation> out;
    size_t start = 0;
    for (;;) {
        size_t colon = choice.find(':', start);
        // After a trailing colon `start` equals the size, which substr allows: the piece is empty
        // and the loop ends.
        std::string_view piece = choice.substr(start, colon == std::string_view::npos ? choice.npos : colon - start);
        if (!piece.empty()) out.push_back(parse_calculation(piece));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return out;
}

}  // namespace plenvix
