#pragma once
// The detail line: a tuple per record of the detail scan, raised to its
// speed or, on the altitude line, standing at its altitude.
#include <cstddef>
#include <string>

#include "fixes/detail_scan.h"

namespace plenvix {

class DetailLine {
public:
    explicit DetailLine(bool altitude_line) : altitude_line_(altitude_line) {}
    // Appends to `tuples` the coordinates of the records the scan has added
    // since the call before.
    void append_new(const DetailScan& scan, std::string& tuples);

private:
    bool altitude_line_;
    size_t next_ = 0;
};

}  // namespace plenvix
