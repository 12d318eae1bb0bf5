#pragma once
// The size rule: a large KML output is packed into a KMZ archive, which
// then is the output.
#include <filesystem>
#include <functional>
#include <string>

namespace plenvix {

// A KML output of this size or more (its size in KiB, rounded down, above
// 500) is packed.
inline constexpr unsigned long long kmz_threshold = 501 * 1024;

// Returns the output's name after the rule: FileOutput itself, or the KMZ
// archive that replaced it. `alongside`, if given, has deflated the KML as
// it was written.
class DeflateAlongside;
std::string apply_size_rule(const std::string& FileOutput, const std::filesystem::path& input,
                            std::function<void()> pump = {}, DeflateAlongside* alongside = nullptr);

}  // namespace plenvix
