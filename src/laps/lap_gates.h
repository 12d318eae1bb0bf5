#pragma once
// The start/finish and sector lines as the user gives them: "LAT,LON,BEARING"
// on the command line, or a track file of lines
//   Start/Ziel: 47.018546, 15.467841, 103 Grad
//   Sektor: 47.019912, 15.471000, 12 Grad
// (the form the log writes, so that a line copied from the log serves).
#include <filesystem>
#include <string_view>

#include "common/lap_lines.h"

namespace plenvix {

// Throws Failure naming `text` when it is no gate: three numbers, a
// latitude, a longitude and a bearing from 0 to 360 (360 is 0), in the
// form typed or the log's: "Grad" after the bearing and a note in brackets
// after that are passed over, and so is the label the log writes before a
// start/finish line ("Start/Ziel:") or a sector line ("Sektor:").
Gate parse_gate(std::string_view text);
Gate parse_sector_gate(std::string_view text);

// Throws Failure naming the file and its bad line. Blank lines and lines
// beginning with '#' are passed over, and so are "Grad" and a note in
// brackets (as the log writes for a line it found). Exactly one
// start/finish line; a folder is no track file.
LapLines read_track_file(const std::filesystem::path& file);

}  // namespace plenvix
