#pragma once
// Memory of a few megabytes that is filled once, front to back. Where the
// system offers it, it is mapped in large pages: one page fault per 2 MiB
// instead of 512, which matters in a virtual machine, where a fault costs
// more than writing the page's bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plenvix {

struct BigBlockFree {
    void operator()(std::uint8_t* p) const noexcept;
};
using BigBlock = std::unique_ptr<std::uint8_t[], BigBlockFree>;

// The size that big blocks are best made of.
constexpr std::size_t big_block_size = std::size_t{2} << 20;

// `size` bytes, not zeroed; throws std::bad_alloc.
BigBlock allocate_big_block(std::size_t size);

}  // namespace plenvix
