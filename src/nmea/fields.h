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
        return fields_[i];
    }
    std::optional<double> number(size_t i) const {
        return i < count_ ? read_number(fields_[i]) : std::nullopt;
    }
    std::optional<long long> integer(size_t i) const {
        return i < count_ ? read_integer(fields_[i]) : std::nullopt;
    }
    // Latitude at `i`, its hemisphere at i+1, longitude at i+2 and its
    // hemisphere at i+3, converted to decimal degrees.
    std::optional<Position> position(size_t i) const;

    static constexpr size_t max_fields = 16;

private:
    std::array<std::string_view, max_fields> fields_;
    size_t count_ = 0;
};

}  // namespace plenvix
