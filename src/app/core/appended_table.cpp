#include "app/core/appended_table.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "common/failure.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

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

}  // namespace

void check_appended_table(const fs::path& table, std::string_view first_line, const FileList& inputs,
                          const FileList& outputs) {
    const std::string name = "'" + table.u8string() + "'";
    for (const std::string& input : inputs) {
        if (names_same_file(table, fs::u8path(input))) throw Failure(name + " is one of the files to convert");
    }
    // A document written later in the run would get the rows at its end.
    for (const std::string& output : outputs) {
        if (names_same_file(table, fs::u8path(output))) throw Failure(name + " is one of the run's outputs");
    }
    std::error_code ec;
    if (!fs::is_regular_file(table, ec) || fs::file_size(table, ec) == 0 || ec) return;  // the writing says why
    if (!begins_with_line(first_bytes(table, first_line.size() + 2), first_line)) {
        throw Failure(name + " is not empty and does not begin with the table's header: rows are appended only "
                             "to a table of their own");
    }
}

}  // namespace plenvix
