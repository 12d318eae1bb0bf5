#pragma once
// Whether a log's checksums say anything: where every GGA (or every RMC)
// sentence of a log fails its checksum, the program that wrote the log never
// computed it, and the reading of every talker takes those sentences
// unchecked. A kind with no sentence at all, or with one that passes, stays
// checked.
#include <filesystem>
#include <functional>

namespace plenvix {

// Which kinds' checksums the reading checks (by SentenceKind).
struct ChecksumChecks {
    bool checked[2] = {true, true};
};

// Looks through the whole file for a sentence of each kind whose checksum
// passes, and stops once it has one of both: a log whose checksums are
// right is settled within its first lines. The bytes are searched for the
// tags alone, not split into lines, as the search for a kind that the log
// lacks reads it to the end. `each_block` runs after every block read. A
// file that can't be read is left to the reading, which reports it.
ChecksumChecks survey_checksums(const std::filesystem::path& input, const std::function<void()>& each_block);

}  // namespace plenvix
