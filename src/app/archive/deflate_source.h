#pragma once
// A libzip source that deflates a file while libzip reads it. libzip stores
// data that a source hands over as deflated as it comes, so its own, much
// slower, deflate never runs; it reads the source once, from start to end,
// and takes the CRC and sizes from its stat afterwards.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/archive/deflated.h"

namespace plenvix {

// Reads `in` from where it stands to its end in blocks, so neither the file
// nor its deflated form is ever held whole. `size` is the file's size as
// found now: libzip decides by it whether the member needs ZIP64. `perms` go
// into the member's attributes. `pump` is called before every block with the
// bytes read so far, so that a window stays live (and shows how far it is)
// while a large file is packed; when it returns false, the source fails and
// libzip gives up the archive. Takes `in` over, also when it returns null
// (libzip's error is then in `za`).
zip_source_t* deflating_source(zip_t* za, std::FILE* in, std::uint64_t size, std::filesystem::perms perms,
                               std::function<bool(std::uint64_t read)> pump);

// Hands libzip a document that was deflated while it was written; the same
// member as deflating_source makes of the document's file; `pump` is given
// the deflated bytes handed over so far.
zip_source_t* deflated_source(zip_t* za, Deflated deflated, std::filesystem::perms perms,
                              std::function<bool(std::uint64_t copied)> pump);

}  // namespace plenvix
