#pragma once
// A document deflated beforehand, ready to be stored as an archive member.
#include <cstdint>

#include "platform/spool.h"

namespace plenvix {

struct Deflated {
    Spool bytes;                  // the raw deflate stream
    std::uint64_t size = 0;       // of the document
    std::uint64_t comp_size = 0;  // of its deflate stream
    std::uint32_t crc = 0;        // of the document
};

}  // namespace plenvix
