#include "platform/big_block.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace plenvix {

void BigBlockFree::operator()(std::uint8_t* p) const noexcept { std::free(p); }

BigBlock allocate_big_block(std::size_t size) {
#ifdef __linux__
    // Transparent huge pages need memory aligned to them; where the kernel
    // takes them only on request, madvise asks (and failing, changes nothing).
    const std::size_t rounded = (size + big_block_size - 1) / big_block_size * big_block_size;
    void* p = std::aligned_alloc(big_block_size, rounded);
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
#else
    void* p = std::malloc(size);
#endif
    if (!p) throw std::bad_alloc();
    return BigBlock(static_cast<std::uint8_t*>(p));
}

}  // namespace plenvix
