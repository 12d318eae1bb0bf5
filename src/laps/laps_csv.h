#pragma once
// The laps of a season's logs gathered in a CSV table: one row per lap,
// appended, with the conventions of the trip summaries' table.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "laps/laps.h"
#include "platform/csv_table.h"

namespace plenvix {

// The columns with `sectors` sector columns, and the rows of one log's laps
// (a single row with the note when it has none). Not quoted yet.
std::vector<std::string> laps_csv_header(std::size_t sectors);
std::vector<std::vector<std::string>> laps_csv_rows(std::string_view log_name, const LapTable& laps,
                                                    std::size_t sectors);

// The table of laps at `csv`, with `sectors` sector columns.
CsvTable laps_table(const std::filesystem::path& csv, std::size_t sectors);

}  // namespace plenvix
