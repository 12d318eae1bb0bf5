#pragma once
// Deflates a document on a second core while it is being written, so that
// packing it afterwards is a copy of bytes already deflated. It is only ever
// a shortcut: when anything goes wrong on its side (no room for its scratch
// file, say), it gives up quietly and the document is packed from its file
// as before.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <deque>
#include <thread>
#include <vector>

namespace plenvix {

// A raw deflate stream held in memory up to a few megabytes and in a scratch
// file beyond, read back once from its start.
class DeflatedBytes {
public:
    explicit DeflatedBytes(std::filesystem::path scratch_folder);
    DeflatedBytes(DeflatedBytes&&) = default;
    DeflatedBytes& operator=(DeflatedBytes&&) = default;
    bool append(const std::uint8_t* data, std::size_t n);  // false when it can't keep them
    void rewind();
    std::size_t read(std::uint8_t* data, std::size_t n);  // 0 at the end; throws Failure on a read error

private:
    std::filesystem::path folder_;
    std::vector<std::uint8_t> memory_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch_{nullptr, &std::fclose};
    std::size_t memory_pos_ = 0;
};

struct Deflated {
    DeflatedBytes bytes;
    std::uint64_t size = 0;       // of the document
    std::uint64_t comp_size = 0;  // of its deflate stream
    std::uint32_t crc = 0;        // of the document
};

class DeflateAlongside {
public:
    // A scratch file, if one is needed, goes into `scratch_folder`.
    explicit DeflateAlongside(std::filesystem::path scratch_folder);
    ~DeflateAlongside();  // abandons the stream if finish wasn't called
    DeflateAlongside(const DeflateAlongside&) = delete;
    DeflateAlongside& operator=(const DeflateAlongside&) = delete;

    // The document's next bytes, exactly as they go into its file.
    void add(std::string_view bytes);
    // Ends the stream: the deflated document, or nothing if it gave up.
    std::optional<Deflated> finish();

private:
    using Block = std::vector<std::uint8_t>;
    void hand_over(bool last);
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;  // in the order written
    std::vector<Block> empty_;
    bool last_handed_ = false, done_ = false, stop_ = false;
    Block filling_;
    std::optional<Deflated> result_;
    std::thread worker_;
};

}  // namespace plenvix
