#pragma once
// The laps of a season's logs gathered in a CSV file: one row per lap,
// appended, with the conventions of the trip summaries' file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/files.h"
#include "laps/laps.h"

namespace plenvix {

// The columns with `sectors` sector columns, and the rows of one log's laps
// (a single row with the note when it has none). Not quoted yet.
std::vector<std::string> laps_csv_header(std::size_t sectors);
std::vector<std::vector<std::string>> laps_csv_rows(std::string_view log_name, const LapTable& laps,
                                                    std::size_t sectors);

// As check_summary_csv, for a table of laps with `sectors` sector columns.
void check_laps_csv(const std::filesystem::path& csv, std::size_t sectors, const FileList& inputs,
                    const FileList& outputs = {});
// Appends the rows of one log; a new or empty file gets the byte order mark
// and the header first.
void append_laps_csv(const std::filesystem::path& csv, std::string_view log_name, const LapTable& laps,
                     std::size_t sectors);

}  // namespace plenvix
