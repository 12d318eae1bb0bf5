#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plenvix {

// Appends the pieces in order, growing `out` once: a KML element is mostly
// short constant pieces, and one append each costs more than the copying.
inline void append_pieces(std::string& out, std::initializer_list<std::string_view> pieces) {
    std::size_t n = 0;
    for (std::string_view p : pieces) n += p.size();
    const std::size_t at = out.size();
    out.resize(at + n);
    char* d = out.data() + at;
    for (std::string_view p : pieces) {
        std::memcpy(d, p.data(), p.size());
        d += p.size();
    }
}

}  // namespace plenvix
