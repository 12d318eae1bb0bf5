#include "app/cli/cli_host.h"

#include <cerrno>
#include <cstdio>

#include "common/interrupted.h"
#include "platform/interrupt.h"

namespace plenvix {

void CliHost::write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !write_errno_) write_errno_ = errno;
    // Through at once, also to a file or a pipe: a reader follows the run,
    // and an interrupted run leaves its log.
    if (std::fflush(stdout) != 0 && !write_errno_) write_errno_ = errno;
}

void CliHost::pump() {
    if (interrupt_requested()) throw Interrupted{};
}

bool CliHost::log_written() {
    if (std::fflush(stdout) != 0 && !write_errno_) write_errno_ = errno;
    if (!write_errno_ && !std::ferror(stdout)) return true;
    errno = write_errno_ ? write_errno_ : EIO;
    return false;
}

void CliHost::write_error(std::string_view text) {
    if (std::fflush(stdout) != 0 && !write_errno_) write_errno_ = errno;  // the ended open line comes first
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace plenvix
