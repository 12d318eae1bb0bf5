#pragma once
// Records of a CSV table.
#include <string>
#include <vector>

namespace plenvix {

// One record of RFC 4180: fields joined by commas, quoted when they hold a
// comma, a quote, a line break or blanks at an end (quotes doubled), and a
// line feed, which the text file writes as the platform's line end.
std::string csv_record(const std::vector<std::string>& fields);

}  // namespace plenvix
