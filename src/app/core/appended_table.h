#pragma once
// A table that runs append rows to (the trip summaries): rows go only into a
// table of their own, never into a log, a document or someone else's table.
#include <filesystem>
#include <string_view>

#include "app/core/files.h"

namespace plenvix {

// Throws Failure, naming `table`, when it is one of `inputs` or of the
// run's `outputs` (by whichever path) or when it holds anything but does not
// begin with `first_line` (what a table of its own begins with, without the
// line end) and a line end, LF or CR LF. A table that is missing or empty
// passes.
void check_appended_table(const std::filesystem::path& table, std::string_view first_line, const FileList& inputs,
                          const FileList& outputs = {});

}  // namespace plenvix
