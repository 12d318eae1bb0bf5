#include "app/cli/cli_host.h"

#include <cstdio>

namespace plenvix {

void CliHost::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void CliHost::write_error(std::string_view text) {
    std::fflush(stdout);  // the ended open line comes first
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace plenvix
