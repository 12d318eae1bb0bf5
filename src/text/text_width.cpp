/*
 * Counts the bytes that begin a character, skipping continuation bytes: "Höhe" has five bytes,
 * width 4.
 */
#include "text/text_width.h"

#include <algorithm>

namespace plenvix {

std::size_t text_width(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace plenvix
