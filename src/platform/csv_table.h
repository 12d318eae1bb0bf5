#pragma once
// A CSV table that runs append rows to (the trip summaries, the laps), so
// that a season of logs becomes one spreadsheet. Rows go only into a table
// of their own, never into a log, a document or someone else's table.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plenvix {

class CsvTable {
public:
    // Why a table whose first line is `first_line` (its line end and byte
    // order mark removed) is not this one, in a few words; "" to say only
    // that it does not begin with the header.
    using Explainer = std::function<std::string(const std::string& first_line)>;

    // The table at `file` with the columns `header` (not quoted yet).
    CsvTable(std::filesystem::path file, const std::vector<std::string>& header, Explainer explain = {});

    // Throws Failure, naming the file, when it is one of `inputs` or of the
    // run's `outputs` (by whichever path) or when it holds anything but does
    // not begin with the header's line and a line end, LF or CR LF (saying
    // why, where the explainer knows). Then
    // opens it for appending (creating it when missing) and closes it again,
    // so that a path that can't be written is known before a log is read; a
    // file left empty still gets its header with the first rows.
    void check(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs = {}) const;

    // Appends the records of `rows`; a file that is new or empty gets the
    // header first, after a UTF-8 byte order mark, by which spreadsheets
    // know the encoding. Throws Failure when the file can't be written.
    void append(const std::vector<std::vector<std::string>>& rows) const;

private:
    std::filesystem::path file_;
    std::string head_;  // the byte order mark and the header's record
    Explainer explain_;
};

}  // namespace plenvix
