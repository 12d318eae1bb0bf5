#pragma once
// The standard output and standard error the process started with, kept
// aside before anything redirects descriptors 1 and 2: diagnostics that are
// not the converter's own (the toolkit's, a test runner's) go there.
#include <string_view>

namespace plenvix {

// Keeps copies of descriptors 1 and 2 as they are now; later calls change nothing.
void keep_original_streams();

void write_original_error(std::string_view text);

// While alive, descriptors 1 and 2 are the original ones again; afterwards
// they are whatever they were before.
class OriginalStreams {
public:
    OriginalStreams();
    ~OriginalStreams();
    OriginalStreams(const OriginalStreams&) = delete;
    OriginalStreams& operator=(const OriginalStreams&) = delete;

private:
    int out_ = -1;
    int err_ = -1;
};

}  // namespace plenvix
