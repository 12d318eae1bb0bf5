#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/failure.h"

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
    // The C stream's own buffer, so that a flush of all streams (the
    // window's Exit) empties it too. Given by us: without a buffer of its
    // own, the C library takes the size as a hint at most (glibc writes in
    // blocks of 4 KiB then).
    buffer_.reset(new char[buffer_size]);  // not zeroed: pages are mapped as text fills them
    std::setvbuf(file_, buffer_.get(), _IOFBF, buffer_size);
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
    if (line_end != "\n") {
        converted_.clear();
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
            converted_.append(text.data() + start, nl - start).append(line_end);
        }
        converted_.append(text.data() + start, text.size() - start);
        text = converted_;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("cannot write");
    if (copy_) copy_(text);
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

bool TextFile::discard() {
    if (file_) std::fclose(file_);  // what it still holds is of no use
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    return !ec && !std::filesystem::exists(path_, ec);
}

}  // namespace plenvix
