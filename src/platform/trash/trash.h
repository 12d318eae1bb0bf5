#pragma once
// The desktop's trash (Windows: the Recycle Bin), from which the user can
// get back a file that was deleted by mistake. Only the window uses it: on
// Linux it needs GIO, which the command-line tool does without.
#include <filesystem>

namespace plenvix {

enum class Trashed { yes, no_trash };

// Moves `file` to the trash. no_trash where the system has none for it: the
// file is then untouched. Throws Failure when the move fails otherwise.
Trashed move_to_trash(const std::filesystem::path& file);

}  // namespace plenvix
