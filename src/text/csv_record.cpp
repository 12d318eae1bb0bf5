/*
 * Builds one CSV record, deciding field by field whether quotes are needed; an empty list gives
 * just the line feed.
 */
#include "text/csv_record.h"

namespace plenvix {

std::string csv_record(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += ',';
        const std::string& f = fields[k];
        // The empty check must precede front() and back(), which are undefined on an empty string.
        const bool quote = f.find_first_of(",\"\r\n") != std::string::npos ||
                           (!f.empty() && (f.front() == ' ' || f.back() == ' '));
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += '\n';
    return out;
}

}  // namespace plenvix
