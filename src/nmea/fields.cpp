#include "nmea/fields.h"

#include <cstdint>
#include <cstring>

#include "nmea/coordinates.h"

namespace plenvix {

namespace {

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// 0x80 in every byte of `w` that is a comma, nothing elsewhere: exact, as no
// carry crosses from one byte into the next.
inline std::uint64_t comma_bytes(std::uint64_t w) {
    constexpr std::uint64_t commas = 0x2C2C2C2C2C2C2C2CULL, low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = w ^ commas;  // a comma is now a zero byte
    return ~(((x & low7) + low7) | x | low7);
}
constexpr bool word_at_a_time = true;
#else
inline std::uint64_t comma_bytes(std::uint64_t) { return 0; }
constexpr bool word_at_a_time = false;
#endif

}  // namespace

Fields::Fields(std::string_view line, size_t last) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const size_t wanted = last < max_fields - 1 ? last + 1 : max_fields - 1;  // fields that end at a comma
    const char* start = p;
    // Eight bytes at a time: a sentence's fields are a few bytes long, so a
    // word holds a comma or two and most bytes are passed over unlooked at.
    if constexpr (word_at_a_time) {
        for (; end - p >= 8; p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            for (std::uint64_t m = comma_bytes(w); m != 0; m &= m - 1) {
                const char* comma = p + (__builtin_ctzll(m) >> 3);
                put(start, comma);
                start = comma + 1;
                if (count_ == wanted) {
                    if (wanted < max_fields - 1) return;  // what follows is not read
                    put(start, end);
                    return;
                }
            }
        }
    }
    for (; p != end; ++p) {
        if (*p != ',') continue;
        put(start, p);
        start = p + 1;
        if (count_ == wanted) {
            if (wanted < max_fields - 1) return;
            break;
        }
    }
    put(start, end);
}

std::optional<Position> Fields::position(size_t i) const {
    auto lat = number(i);
    auto ns = text(i + 1);
    auto lon = number(i + 2);
    auto ew = text(i + 3);
    if (!lat || !ns || !lon || !ew) return std::nullopt;
    return Position{dmmm2dec(*lat, *ns), dmmm2dec(*lon, *ew)};
}

}  // namespace plenvix
