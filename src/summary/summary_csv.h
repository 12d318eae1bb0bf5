#pragma once
// Trip summaries gathered in a CSV table: one row per log, appended, so that
// a season of logs becomes one spreadsheet.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv_table.h"
#include "summary/trip_summary.h"

namespace plenvix {

// The columns of a row per log: the headers, and the values of one log
// (empty where the log gives none). Neither is quoted yet.
std::vector<std::string> summary_csv_header();
// Lean and G are those from speed and course, whatever else the run drew:
// the rows of a season compare.
std::vector<std::string> summary_csv_values(std::string_view log_name, const TripSummary& s);

// The table of trip summaries at `csv`.
CsvTable summary_table(const std::filesystem::path& csv);

}  // namespace plenvix
