#include "platform/csv_table.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/failure.h"
#include "common/paths.h"
#include "platform/text_file.h"
#include "text/csv_record.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

const std::string byte_order_mark = "\xEF\xBB\xBF";

// Up to `n` bytes from the start of `file`; what can't be read stays unread.
std::string first_bytes(const fs::path& file, size_t n) {
    std::string out(n, '\0');
    std::FILE* f = open_file(file, "rb");
    if (!f) return {};
    out.resize(std::fread(out.data(), 1, n, f));
    std::fclose(f);
    return out;
}

bool begins_with_line(const std::string& text, std::string_view line) {
    if (text.compare(0, line.size(), line) != 0) return false;
    const std::string_view rest = std::string_view(text).substr(line.size());
    return rest.substr(0, 1) == "\n" || rest.substr(0, 2) == "\r\n";
}

// The first line of `text`, without its line end and a byte order mark.
std::string first_line_of(std::string text) {
    if (text.rfind(byte_order_mark, 0) == 0) text.erase(0, byte_order_mark.size());
    text.resize(std::min(text.size(), text.find('\n')));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

}  // namespace

CsvTable::CsvTable(fs::path file, const std::vector<std::string>& header, Explainer explain)
    : file_(std::move(file)), head_(byte_order_mark + csv_record(header)), explain_(std::move(explain)) {}

void CsvTable::check(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) const {
    const std::string name = "'" + file_.u8string() + "'";
    for (const std::string& input : inputs) {
        if (names_same_file(file_, fs::u8path(input))) throw Failure(name + " is one of the files to convert");
    }
    // A document written later in the run would get the rows at its end.
    for (const std::string& output : outputs) {
        if (names_same_file(file_, fs::u8path(output))) throw Failure(name + " is one of the run's outputs");
    }
    const std::string_view first_line = std::string_view(head_).substr(0, head_.size() - 1);  // without its line end
    // A missing or empty table passes; where the size can't be read the
    // opening below says why.
    std::error_code ec;
    const bool holds_rows = fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) != 0 && !ec;
    if (holds_rows && !begins_with_line(first_bytes(file_, first_line.size() + 2), first_line)) {
        const std::string why = explain_ ? explain_(first_line_of(first_bytes(file_, 1u << 16))) : "";
        throw Failure(name + " is not empty and does not begin with the table's header" +
                      (why.empty() ? "" : " (" + why + ")") + ": rows are appended only to a table of their own");
    }
    // A table that can't be written fails here, before a log is read.
    TextFile(file_, TextFile::Mode::append).close();
}

void CsvTable::append(const std::vector<std::vector<std::string>>& rows) const {
    std::error_code ec;
    const bool fresh = !fs::exists(file_, ec) || fs::file_size(file_, ec) == 0;
    TextFile file(file_, TextFile::Mode::append);
    if (fresh) file.write(head_);
    for (const std::vector<std::string>& row : rows) file.write(csv_record(row));
    file.close();
}

}  // namespace plenvix
