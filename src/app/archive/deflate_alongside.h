#pragma once
// Deflates a document on a second core while it is being written, so that
// packing it afterwards is a copy of bytes already deflated. It is only ever
// a shortcut: when anything goes wrong on its side (no room for its scratch
// file, say), it gives up quietly and the document is packed from its file
// as before.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/archive/deflated.h"
#include "platform/big_block.h"

namespace plenvix {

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
    struct Block {
        BigBlock bytes;
        std::size_t size = 0;
    };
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
