#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/archive/deflated.h"

namespace plenvix {

// Creates the archive `FileOutput` (replacing a file of that name, unless it
// is read-only) with one deflated member: the content of `FileInput` under
// its base name, with its modification time. The archive is complete when
// this returns; throws Failure otherwise and leaves no partial archive
// behind. No other file is written, whatever its name. `pump` is called
// every few hundred kilobytes while it packs, after `packed` has been given
// the bytes of the input read so far; what it throws (an interrupt) ends the
// packing, and passes on once no temporary is left.
void kml2kmz(const std::filesystem::path& FileInput, const std::filesystem::path& FileOutput,
             std::function<void()> pump = {}, std::function<void(std::uintmax_t)> packed = {});

// The same archive for the file `FileInput` whose content was deflated while
// it was written: its bytes are copied, not deflated again.
void kml2kmz(const std::filesystem::path& FileInput, Deflated deflated, const std::filesystem::path& FileOutput,
             std::function<void()> pump = {});

}  // namespace plenvix
