#include "platform/writable.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/descriptors.h"

namespace plenvix {

bool writable_or_missing(const std::filesystem::path& file) {
#ifdef _WIN32
    int fd = ::_wopen(file.c_str(), _O_WRONLY | _O_BINARY);
#else
    // Not blocking: a FIFO of that name is refused (ENXIO), not waited on.
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
    if (fd >= 0) {
        fd::close(fd);
        return true;
    }
    return errno == ENOENT;
}

}  // namespace plenvix
