/*
 * Replaces arguments that hold * or ? in their last path component with the matching names that
 * the NameSystem lists for the folder. Pattern and names are decoded to code points and folded
 * before they are compared, so ? takes one code point, not one byte, and the system decides which
 * characters count as equal. The names put out keep their original spelling.
 */
#include "platform/wildcards.h"

#include <algorithm>
#include <cstddef>

namespace plenvix {
namespace {

// UTF-8 as code points; a byte that starts no sequence stands for itself.
std::u32string code_points(const std::string& s) {
    std::u32string out;
    for (std::size_t k = 0; k < s.size();) {
        auto b = static_cast<unsigned char>(s[k]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits: C3 A4 gives 3, then 3 << 6 | 0x24 = E4.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra) && k + j < s.size(); ++j) {
            auto n = static_cast<unsigned char>(s[k + j]);
            if ((n & 0xC0) != 0x80) break;
            c = (c << 6) | (n & 0x3F);
        }
        // A sequence cut short yields its first byte alone, and decoding resumes at the very next
        // byte.
        if (j != static_cast<std::size_t>(extra) + 1) {
            c = b;
            j = 1;
        }
        out.push_back(c);
        k += j;
    }
    return out;
}

std::u32string folded(const std::string& s, const NameSystem& system) {
    std::u32string out = code_points(s);
    for (char32_t& c : out) c = system.fold(c);
    return out;
}

// The classic two-pointer match: on a mismatch after a '*', let that star
// take one more character.
bool match(const std::u32string& p, const std::u32string& n) {
    std::size_t i = 0, j = 0, star = std::u32string::npos, resume = 0;
    while (j < n.size()) {
        if (i < p.size() && (p[i] == U'?' || (p[i] != U'*' && p[i] == n[j]))) {
            ++i;
            ++j;
        } else if (i < p.size() && p[i] == U'*') {
            star = i++;
            resume = j;
        } else if (star != std::u32string::npos) {
            // With *ab against aab, the b fails on the second a; the star then takes the first a
            // and ab matches the rest.
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == U'*') ++i;
    return i == p.size();
}

// The colon counts as a separator too, so C:*.txt splits into C: and *.txt.
std::size_t name_start(const std::string& arg) {
    std::size_t cut = arg.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

}  // namespace

bool matches_wildcard(const std::string& pattern, const std::string& name, const NameSystem& system) {
    return match(folded(pattern, system), folded(name, system));
}

std::vector<std::string> expand_wildcards(std::vector<std::string> args, const NameSystem& system) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        std::size_t start = name_start(arg);
        // The first argument is passed through unexpanded, as is a wildcard in the folder part.
        if (k == 0 || arg.find_first_of("*?", start) == std::string::npos) {
            out.push_back(std::move(args[k]));
            continue;
        }
        const std::string folder = arg.substr(0, start), pattern = arg.substr(start);
        const std::u32string p = folded(pattern, system);
        std::vector<std::pair<std::u32string, std::string>> found;
        for (const std::string& name : system.names(folder)) {
            if (name == "." || name == "..") continue;
            std::u32string n = folded(name, system);
            if (match(p, n)) found.emplace_back(std::move(n), name);
        }
        // A pattern without a match stays in the list as it was typed.
        if (found.empty()) {
            out.push_back(std::move(args[k]));
            continue;
        }
        // Sorted by folded name; the original spelling decides between names that fold alike.
        std::sort(found.begin(), found.end());
        for (const auto& f : found) out.push_back(folder + f.second);
    }
    return out;
}

}  // namespace plenvix
