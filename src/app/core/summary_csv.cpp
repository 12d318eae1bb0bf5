/*
 * Joins text fields into CSV records and appends one log's record to a table on disk, putting the
 * header first where the table is still empty.
 */
#include "app/core/summary_csv.h"

#include <system_error>

#include "platform/text_file.h"

namespace plenvix {

std::string csv_record(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += ',';
        const std::string& f = fields[k];
        const bool quote = f.find_first_of(",\"\r\n") != std::string::npos ||
                           (!f.empty() && (f.front() == ' ' || f.back() == ' '));
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            // An inner quote is written twice: the field 5" x becomes "5"" x".
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += '\n';
    return out;
}

void append_summary_csv(const std::filesystem::path& csv, std::string_view log_name, const TripSummary& summary) {
    std::error_code ec;
    // If the size of an existing file can't be read, file_size returns its largest value, so no
    // second header is written.
    const bool fresh = !std::filesystem::exists(csv, ec) || std::filesystem::file_size(csv, ec) == 0;
    TextFile file(csv, TextFile::Mode::append);
    if (fresh) file.write("\xEF\xBB\xBF" + csv_record(summary_csv_header()));
    file.write(csv_record(summary_csv_values(log_name, summary)));
    file.close();
}

}  // namespace plenvix
