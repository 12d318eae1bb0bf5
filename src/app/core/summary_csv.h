#pragma once
// Trip summaries gathered in a CSV file: one row per log, appended, so that
// a season of logs becomes one spreadsheet.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/files.h"
#include "common/setting_names.h"
#include "summary/trip_summary.h"

namespace plenvix {

// The columns of a row per log: the headers, and the values of one log
// (empty where the log gives none). Neither is quoted yet.
std::vector<std::string> summary_csv_header();
// `names`: the run's host's words for the settings, which a note may name.
std::vector<std::string> summary_csv_values(std::string_view log_name, const TripSummary& s,
                                            const SettingNames& names);

// One record of RFC 4180: fields joined by commas, quoted when they hold a
// comma, a quote, a line break or blanks at an end (quotes doubled), and a
// line feed, which the text file writes as the platform's line end.
std::string csv_record(const std::vector<std::string>& fields);

// Refuses `csv` when rows must not go into it (one of the run's `inputs` or
// `outputs`, or a file that is no table of trip summaries), then opens it for appending
// (creating it when missing) and closes it again, so that a path that can't
// be written is known before a log is read; a file left empty still gets its
// header with the first row. Throws Failure naming the file.
void check_summary_csv(const std::filesystem::path& csv, const FileList& inputs, const FileList& outputs = {});

// Appends the row of one log to `csv`; a file that is new or empty gets the
// header first (after a UTF-8 byte order mark, by which spreadsheets know
// the encoding). Throws Failure when the file can't be written.
void append_summary_csv(const std::filesystem::path& csv, std::string_view log_name, const TripSummary& summary,
                        const SettingNames& names);

}  // namespace plenvix
