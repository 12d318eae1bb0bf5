#pragma once
// How archives are deflated: ISA-L's level 1, on a detail KML about eighteen
// times as fast as zlib's level 6 for an archive a fifth larger; level 3
// makes it a tenth smaller in four times the time, level 2 gains next to
// nothing.
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <cstdint>

namespace plenvix {

inline constexpr std::uint32_t deflate_level = 1;
inline constexpr std::uint32_t deflate_level_buffer = ISAL_DEF_LVL1_DEFAULT;
// The general purpose bits that say so in the member: libzip's deflate marks
// its low levels the same way ("fast").
inline constexpr zip_uint16_t deflate_level_flags = 2 << 1;

}  // namespace plenvix
