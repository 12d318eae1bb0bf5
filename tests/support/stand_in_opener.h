#pragma once
// A stand-in for the desktop's program of some file types, for the tests of
// opening the outputs: while it lives, xdg-open (in its generic mode, with a
// configuration of its own in a scratch folder) hands each file of those
// types to a script that records its argument. POSIX only.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace plenvix::test {

class StandInOpener {
public:
    // Handles `mime_types` (none: no type has a program); the scratch files
    // go into `dir`. Sets the environment that this process and its
    // children see, until the destructor restores it.
    // The script also writes `says` to its standard output and error, as
    // chatty programs do.
    StandInOpener(const std::filesystem::path& dir, const std::vector<std::string>& mime_types,
                  const std::string& says = {});
    ~StandInOpener();
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // The arguments the script was given, in turn; cleared by `clear`.
    std::vector<std::string> opened() const;
    void clear() const;

    // xdg-open is installed.
    static bool available();

private:
    std::filesystem::path record_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;  // name, (was set, value)
};

// The types xdg-open may find for the outputs: by content (file(1): XML,
// ZIP) or by name (shared-mime-info).
extern const std::vector<std::string> output_mime_types;

}  // namespace plenvix::test
