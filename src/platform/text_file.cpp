#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/failure.h"

namespace plenvix {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

TextFile::TextFile(const std::filesystem::path& path, Mode mode) : path_(path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw Failure("cannot write '" + path.u8string() + "': it is a directory");
    }
    file_ = open_file(path, mode == Mode::create ? "wb" : "ab");
    if (!file_) fail("cannot write");
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

void TextFile::fail(const char* what) {
    int err = errno;
    std::string msg = std::string(what) + " '" + path_.u8string() + "'";
    if (err) msg += std::string(": ") + std::strerror(err);
    throw Failure(msg);
}

void TextFile::write(std::string_view text) {
    if (line_end == "\n") {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("cannot write");
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t stop = nl == std::string_view::npos ? text.size() : nl;
        if (std::fwrite(text.data() + start, 1, stop - start, file_) != stop - start) fail("cannot write");
        if (nl == std::string_view::npos) break;
        if (std::fwrite(line_end.data(), 1, line_end.size(), file_) != line_end.size()) fail("cannot write");
        start = nl + 1;
    }
}

void TextFile::flush() {
    if (std::fflush(file_) != 0) fail("cannot write");
}

void TextFile::close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) fail("cannot write");
}

}  // namespace plenvix
