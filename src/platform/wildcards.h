#pragma once
// Wildcards in file arguments, expanded as a Unix shell does for its
// programs: cmd.exe hands "*.nmea" on as it was typed.
#include <functional>
#include <string>
#include <vector>

namespace plenvix {

// How the system sees names: `names` lists the entries of a folder as
// UTF-8 ("" is the current one, else a prefix as typed that ends in a
// separator or a drive's colon); `fold` gives the case-free form of a code
// point, since names that differ only in case are the same file.
struct NameSystem {
    std::function<std::vector<std::string>(const std::string& folder)> names;
    std::function<char32_t(char32_t)> fold;
};

// Whether `name` matches `pattern`: '*' any run of characters, '?' exactly
// one, each other character itself up to case.
bool matches_wildcard(const std::string& pattern, const std::string& name, const NameSystem& system);

// Every argument after the first whose last component holds '*' or '?'
// becomes the matching names of its folder, each with the folder as typed,
// sorted; one that matches nothing stays as it is. Wildcards in the folder
// part are not expanded. "." and ".." never match.
std::vector<std::string> expand_wildcards(std::vector<std::string> args, const NameSystem& system);

}  // namespace plenvix
