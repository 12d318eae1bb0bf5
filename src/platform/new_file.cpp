#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/descriptors.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

// False when the name is taken (errno EEXIST) or cannot be created.
bool create_exclusively(const fs::path& file) {
#ifdef _WIN32
    int fd = ::_wopen(file.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd < 0) return false;
    fd::close(fd);
    return true;
}

std::string random_letters() {
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937 random{std::random_device{}()};
    std::string s(6, '0');
    for (char& c : s) c = letters[random() % (sizeof letters - 1)];
    return s;
}

}  // namespace

fs::path create_new_file(const fs::path& folder, const std::function<std::string(int)>& name, int tries) {
    for (int k = 0; k < tries; ++k) {
        fs::path file = folder / fs::u8path(name(k));
        if (create_exclusively(file)) return file;
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

fs::path create_new_file(const fs::path& folder, const std::string& stem, const std::string& tail) {
    // 36^6 names: a hundred taken in a row means something else is wrong.
    return create_new_file(folder, [&](int) { return stem + random_letters() + tail; }, 100);
}

}  // namespace plenvix
