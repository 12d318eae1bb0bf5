#pragma once
// What the window shows before anything else: its title and the log's banner.
#include <string>

namespace plenvix {

// The program's own file name without directory and without its last
// extension: the window title and the banner's last line.
std::string Programm_Version(const std::string& argv0);

// The banner: a box 57 characters wide, indented by nine blanks, with the
// maker's addresses, then the version line.
std::string make_Banner(const std::string& programm_version);

}  // namespace plenvix
