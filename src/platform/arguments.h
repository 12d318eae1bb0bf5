#pragma once
#include <string>
#include <vector>

namespace plenvix {

// The program's own path and its arguments as UTF-8 text. On Windows argv
// holds them in the ANSI code page, which has no room for most file names,
// so they are taken from the wide command line, and the program's path from
// the module itself (argv[0] is whatever the caller typed, often without
// ".exe"). There, too, the program expands the wildcards of its file
// arguments itself (platform/wildcards.h), which the shell leaves to it.
// Elsewhere they are the bytes the system gave.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace plenvix
