#pragma once
// Bytes put aside to be read back once, from the start: held in memory up to
// a few megabytes, in a scratch file beyond, so that memory stays the same
// however much is put aside.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/big_block.h"

namespace plenvix {

class Spool {
public:
    static constexpr std::size_t default_memory_limit = std::size_t{8} << 20;
    // A scratch file, if one is needed, goes into `scratch_folder`.
    explicit Spool(std::filesystem::path scratch_folder, std::size_t memory_limit = default_memory_limit);
    Spool(Spool&&) = default;
    Spool& operator=(Spool&&) = default;

    bool append(const void* data, std::size_t n);  // false when it can't keep them
    void rewind();                                 // throws Failure
    std::size_t read(void* data, std::size_t n);   // 0 at the end; throws Failure

private:
    std::filesystem::path folder_;
    std::size_t memory_limit_;
    // Memory in chunks of a fixed size, filled in order and never moved: a
    // growing array would copy what it holds and map its pages again.
    static constexpr std::size_t chunk_size = big_block_size;
    std::vector<BigBlock> chunks_;
    std::size_t memory_size_ = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch_{nullptr, &std::fclose};
    std::size_t memory_pos_ = 0;
};

}  // namespace plenvix
