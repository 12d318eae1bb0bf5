#include "platform/scratch_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include <string>

namespace plenvix {

std::FILE* open_scratch_file(const std::filesystem::path& folder) {
#ifdef _WIN32
    // "T" keeps it in the cache where it can, "D" has Windows delete it when
    // the last handle goes, which includes the end of the process.
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), L"plx", 0, name) == 0) return nullptr;
    std::FILE* f = _wfopen(name, L"w+bTD");
    if (!f) DeleteFileW(name);
    return f;
#else
    // Unlinked at once: the open descriptor keeps it until it is closed.
    std::string name = (folder / ".plenvix-XXXXXX").string();
    int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    unlink(name.c_str());
    std::FILE* f = fdopen(fd, "w+b");
    if (!f) close(fd);
    return f;
#endif
}

}  // namespace plenvix
