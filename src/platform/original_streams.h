#pragma once
// The standard error the process started with, kept aside before anything
// redirects descriptor 2: diagnostics that are not the converter's own (the
// toolkit's) go there.
#include <string_view>

namespace plenvix {

// Keeps a copy of descriptor 2 as it is now; later calls change nothing.
void keep_original_streams();

void write_original_error(std::string_view text);

}  // namespace plenvix
