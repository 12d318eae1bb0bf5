#pragma once
// Splitting a sentence at every comma into views, without allocating.
#include <array>
#include <optional>
#include <string_view>

#include "nmea/numbers.h"

namespace plenvix {

struct Position {
    double north;  // decimal degrees, south negative
    double east;   // decimal degrees, west negative
};

class Fields {
public:
    // Field 0 is everything before the first comma (the tag and whatever
    // stands before it on the line). Fields past the 15th stay in the 15th.
    // Splitting stops after field `last`: a caller that reads fields up to
    // `last` only pays for those, and fields past it read as missing.
    explicit Fields(std::string_view line, size_t last = max_fields - 1);

    size_t size() const { return count_; }
    std::optional<std::string_view> text(size_t i) const {
        if (i >= count_) return std::nullopt;
        return view(i);
    }
    std::optional<double> number(size_t i) const {
        return i < count_ ? read_number(view(i)) : std::nullopt;
    }
    std::optional<long long> integer(size_t i) const {
        return i < count_ ? read_integer(view(i)) : std::nullopt;
    }
    // Latitude at `i`, its hemisphere at i+1, longitude at i+2 and its
    // hemisphere at i+3, converted to decimal degrees.
    std::optional<Position> position(size_t i) const;

    static constexpr size_t max_fields = 16;

private:
    // Plain pointer and length, left uninitialised past count_: a Fields is
    // made for every sentence read, and zeroing sixteen views costs as much
    // as splitting the line.
    struct Piece {
        const char* data;
        size_t size;
    };
    std::string_view view(size_t i) const { return std::string_view(fields_[i].data, fields_[i].size); }
    void put(const char* from, const char* to) { fields_[count_++] = Piece{from, static_cast<size_t>(to - from)}; }
    std::array<Piece, max_fields> fields_;
    size_t count_ = 0;
};

}  // namespace plenvix
