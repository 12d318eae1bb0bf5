/*
 * Takes names apart as text and compares paths through the file system, with error codes so that a
 * failed lookup gives a plain answer instead of an exception.
 */
#include "common/paths.h"

namespace plenvix {

std::string base_name(const std::string& path) { return std::filesystem::u8path(path).filename().u8string(); }

std::string without_extension(const std::string& name) {
    // "a.b.log" becomes "a.b", and ".log" becomes empty.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

std::filesystem::path resolved_path(const std::filesystem::path& p) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(p, ec);
    std::filesystem::path r = std::filesystem::weakly_canonical(full, ec);
    return ec ? full.lexically_normal() : r;
}

bool names_same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Hard links resolve to different paths, so only same_file finds them.
    return same_file(a, b) || resolved_path(a) == resolved_path(b);
}

}  // namespace plenvix
