/*
 * Cuts a program path down to its bare name and builds the framed text that ends in a version
 * line.
 */
#include "app/gui/banner.h"

#include <filesystem>

#include "build_settings.h"

namespace plenvix {
namespace {

constexpr std::size_t box_width = 57;
constexpr std::size_t art_column = 44;  // the figure at the box's right starts after this column

// `text` padded with blanks to `width` characters; longer text stays whole.
std::string padded(std::string text, std::size_t width) {
    // The width is counted in bytes, so a UTF-8 character of two bytes would leave the line one
    // column short.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string Programm_Version(const std::string& argv0) {
    std::string name = std::filesystem::u8path(argv0).filename().u8string();
    // Only the last dot counts: "a.b.exe" gives "a.b", and a name without a dot stays whole.
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string make_Banner(const std::string& programm_version) {
    const std::string indent(9, ' ');
    // The rows with the figure add up to the box width: 44 columns, 5 for the figure, 7 blanks and
    // the closing # make 57.
    const std::string lines[] = {
        "############## Quorz's Plenvix Converter ################",
        "#" + std::string(box_width - 2, ' ') + "#",
        padded("#    E-Mail: " + std::string(settings::maker_email), box_width - 1) + "#",
        padded("#   " + std::string(settings::maker_url), art_column) + "\\\\|//" + std::string(7, ' ') + "#",
        "#" + std::string(art_column - 1, ' ') + "(0^0)" + std::string(7, ' ') + "#",
        "##### written by Quorz ###############--o00--(_)--00o--##",
    };
    std::string banner = "\n";
    for (const std::string& line : lines) banner += indent + line + "\n";
    banner += "Version: " + programm_version + "\n";
    return banner;
}

}  // namespace plenvix
