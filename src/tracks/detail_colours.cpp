/*
 * Turns a speed or a lean angle into a table index, folds the index into a slot and gives the
 * slot's colour; one slot past the table stands for the fallback colour.
 */
#include "tracks/detail_colours.h"

#include <cmath>
#include <iterator>

namespace plenvix {
namespace {

constexpr std::string_view colour_table[] = {
    "FFFFFFFF", "FFFFFFCC", "FFFFFF66", "FFFFCC33", "FFFF9900", "FFFF0000", "FF993300", "FF666600",
    "FF339933", "FF66CC00", "FF00FF00", "FFAAFFFF", "FF00FFFF", "FF00DDDD", "FF66CCFF", "FF3399FF",
    "FF0033FF", "FF0000CC", "FF8800CC", "FF800080", "FFAB016E", "FFAC1000", "FF6C0A00",
};
constexpr int colours = static_cast<int>(std::size(colour_table));
static_assert(colours == detail_colour_count);

}  // namespace

int detail_colour_slot(double index) {
    // The range test is negated so that NaN, too, takes the fallback slot. Index -1 gives slot 22
    // and -23 gives slot 0.
    if (!(index >= -colours && index < colours)) return colours;
    int i = static_cast<int>(index);
    return i < 0 ? i + colours : i;
}

std::string_view detail_colour(double index) {
    const int slot = detail_colour_slot(index);
    return slot == colours ? "ff010000" : colour_table[slot];
}

double speed_colour_index(double KMh) {
    const double s = std::trunc(KMh);
    return s < 250 ? std::floor(s / 10) : std::floor(s / 50);
}

// A lean of -7.5 degrees becomes -7, then -3.5, then -4, which is slot 19.
double lean_colour_index(double Schraeglage) { return std::floor(std::trunc(Schraeglage) / 2); }

}  // namespace plenvix
