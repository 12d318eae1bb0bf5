/*
 * Descriptor 2 is duplicated by whichever function runs first and that copy serves every later
 * write, so a first call after a redirection would keep the redirected target.
 */
#include "platform/original_streams.h"

#include "platform/descriptors.h"

namespace plenvix {
namespace {

int kept_error() {
    static const int kept = fd::dup(fd::standard_error);
    return kept;
}

}  // namespace

void keep_original_streams() { kept_error(); }

void write_original_error(std::string_view text) {
    const int err = kept_error();
    if (err < 0) return;
    while (!text.empty()) {
        auto n = fd::write(err, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace plenvix
