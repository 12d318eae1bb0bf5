#pragma once
// Everything that differs between Windows and the rest lives in src/platform:
// the line end of text files, opening files by path, local time, the
// program's arguments, the console and standard output and error.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plenvix {

#ifdef _WIN32
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr std::string_view line_end = "\n";
#endif

// Opens a file by path (wide names on Windows); nullptr on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// A text file being written: every "\n" handed to `write` becomes the
// platform's line end. Text is held in a buffer of about a megabyte and reaches
// the file when the buffer is full, on flush and close, and when the process
// ends through std::exit or a flush of all C streams. Errors throw Failure
// naming the file.
class TextFile {
public:
    enum class Mode { create, append };
    TextFile(const std::filesystem::path& path, Mode mode);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Every byte that goes into the file from now on goes to `copy` too, in
    // the same order, line ends converted.
    void copy_to(std::function<void(std::string_view)> copy) { copy_ = std::move(copy); }
    void write(std::string_view text);
    void flush();  // the text written so far is in the file
    void close();
    // Closes the file, whatever its state, and removes it: a document that
    // must not stay unfinished. True when it is gone.
    bool discard();

private:
    void fail(const char* what);
    std::filesystem::path path_;
    static constexpr std::size_t buffer_size = std::size_t{1} << 18;
    std::unique_ptr<char[]> buffer_;  // outlives file_: declared before it
    std::FILE* file_ = nullptr;
    std::string converted_;  // text with the platform's line ends, reused
    std::function<void(std::string_view)> copy_;
};

}  // namespace plenvix
