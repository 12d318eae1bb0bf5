#pragma once
// Every view a run can draw, in one table: the calculations of a choice
// string and the ride report beside them. The calculation's name, the
// builder that draws it, the suffix it gives the output's name, plenvix-cli's
// words for it and the window's box of an opt-in view are all here; the
// run, the choice string, plenvix-cli and the window take what they need.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plenvix {

// Which builder draws a view.
enum class Builder : std::uint8_t { line, acceleration, detail, gpx, summary, profile, laps, report };
inline constexpr std::size_t builder_kinds = static_cast<std::size_t>(Builder::report) + 1;  // report: the last

struct View {
    // The calculation's name in a choice string; for the report (no
    // calculation) the word of its box and of its file's name.
    std::string_view name;
    Builder builder;
    // Of the output's name when the view is a run's first calculation; the
    // detail views' suffix comes from detail_codes instead.
    std::string_view suffix;
    // What it draws, in plenvix-cli's list of calculations: views of one
    // text share a line there.
    std::string_view draws;
    // An opt-in view: a box of the window's "More options" (its label with
    // the Alt letter), a flag of plenvix-cli and the flag's help. The
    // others are ticked in the window's "KML Converter" and named by
    // plenvix-cli's --choice and its flags for those boxes.
    std::string_view box_label = {};
    std::string_view flag = {};
    std::string_view flag_help = {};
    // A calculation of the choice string; the report goes beside any
    // choice, GPX too.
    bool calculation = true;
    // Replaces every other calculation: the window's GPX box clears the
    // others, and plenvix-cli refuses it beside them.
    bool alone = false;

    constexpr bool opt_in() const { return !flag.empty(); }
};

// In the order of the choice string (GPX takes the place of all) and of the
// list of known names that plenvix-cli's warning gives.
inline constexpr View views[] = {
    {"Hoehe_Boden", Builder::line, "_2D", "altitude track"},
    {"Hoehe_relativ", Builder::line, "_Hoehe", "altitude track"},
    {"Hoehe_absolut", Builder::line, "_Hoehe", "altitude track"},
    {"Speed_relativ", Builder::line, "_Speed", "speed curtain"},
    {"Beschleunigung", Builder::acceleration, "_Beschl", "acceleration curtains"},
    {"Details_Speed_Speed", Builder::detail, "", "detail track"},
    {"Details_Speed_G-Force", Builder::detail, "", "detail track"},
    {"Details_Hoehe_Speed", Builder::detail, "", "detail track"},
    {"Details_Hoehe_G-Force", Builder::detail, "", "detail track"},
    {"Statistik", Builder::summary, "_Statistik", "trip summary: in the log, as a placemark, in a CSV", "S&tatistik",
     "--summary", "Trip summary (Statistik): log block and placemark"},
    {"Profil", Builder::profile, "_Profil", "profile track (gx:Track) with speed, lean, G, HDOP", "Pr&ofil",
     "--profile", "Profile track (Profil) for Google Earth"},
    {"GPX", Builder::gpx, "", "GPX 1.1 track (alone)", {}, {}, {}, true, true},
    {"Runden", Builder::laps, "_Runden", "laps and sectors: in the log, as tracks, in a CSV", "&Runden", "--laps",
     "Laps and sectors (Runden): log block, tracks, lap table"},
    {"Bericht", Builder::report, "_Bericht", {}, "Ber&icht", "--report",
     "Also write the ride report LOG_Bericht.html beside each log (a page for a browser)", false},
};

// The words of the window's combo boxes: "Hoehe_" and "Details_" make
// calculations of them.
inline constexpr std::string_view altitude_options[] = {"Boden", "relativ", "absolut"};
inline constexpr std::string_view KML_Variant_List[] = {"Speed_Speed", "Speed_G-Force", "Hoehe_Speed",
                                                        "Hoehe_G-Force"};

// The calculation of that exact name; none for any other text (such as one
// typed into a combo box).
constexpr const View* calculation_view(std::string_view name) {
    for (const View& v : views) {
        if (v.calculation && v.name == name) return &v;
    }
    return nullptr;
}

// The first view that `kind` draws: for the opt-in views and GPX, their only one.
constexpr const View& view_of(Builder kind) {
    for (const View& v : views) {
        if (v.builder == kind) return v;
    }
    return views[0];  // every kind has a view
}

}  // namespace plenvix
