#pragma once
// Trip summaries gathered in a CSV table: one row per log, appended, so that
// a season of logs becomes one spreadsheet.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/csv_table.h"
#include "common/setting_names.h"
#include "summary/trip_summary.h"

namespace plenvix {

// The columns of a row per log: the headers, and the values of one log
// (empty where the log gives none). Neither is quoted yet.
std::vector<std::string> summary_csv_header();
// `names`: the run's host's words for the settings, which a note may name.
std::vector<std::string> summary_csv_values(std::string_view log_name, const TripSummary& s,
                                            const SettingNames& names);

// The table of trip summaries at `csv`.
CsvTable summary_table(const std::filesystem::path& csv);

}  // namespace plenvix
