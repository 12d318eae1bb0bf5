/*
 * Turns text into gates, either from one typed line or from a whole track file. Both paths take
 * off a label and hand the rest to gate_of, which checks the form and the ranges. It answers bad
 * input with nullopt, and its callers turn that into a Failure quoting the text or naming the
 * file's line. No state is kept between calls.
 */
#include "laps/lap_gates.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "common/failure.h"
#include "nmea/numbers.h"
#include "platform/text_file.h"

namespace plenvix {
namespace {

std::string_view trimmed(std::string_view s) {
    // The result is a view into the caller's text, so that text must outlive it; blank input gives
    // an empty view.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// "LAT, LON, BEARING", as typed or as the log writes it: "Grad" after the
// bearing and a note in brackets after that (as for a line it found) are
// passed over. A bearing of 360 is north, as 0 is.
std::optional<Gate> gate_of(std::string_view text) {
    // The endings come off from the back, so the note must go before "Grad": "47, 15, 103 Grad
    // (x)" becomes "47, 15, 103 Grad", then "47, 15, 103".
    text = trimmed(text);
    if (!text.empty() && text.back() == ')') {
        // The search finds the last opening bracket, so a note must hold no brackets of its own.
        const auto open = text.rfind('(');
        if (open == std::string_view::npos) return std::nullopt;
        text = trimmed(text.substr(0, open));
    }
    if (text.size() >= 4 && text.substr(text.size() - 4) == "Grad") text = trimmed(text.substr(0, text.size() - 4));
    double v[3];
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t comma = text.find(',', start);
        // The first two numbers need a comma after them and the third must have none, so two
        // values are refused as well as four.
        if ((k < 2) == (comma == std::string_view::npos)) return std::nullopt;
        const auto n = read_number(text.substr(start, k < 2 ? comma - start : std::string_view::npos));
        if (!n) return std::nullopt;
        v[k] = *n;
        start = comma + 1;
    }
    if (v[0] < -90 || v[0] > 90 || v[1] < -180 || v[1] > 180 || v[2] < 0 || v[2] > 360) return std::nullopt;
    return Gate{v[0], v[1], v[2] == 360 ? 0 : v[2]};
}

// The text after `label` ("Start/Ziel:"), or nothing when it does not begin so.
std::optional<std::string_view> after_label(std::string_view text, std::string_view label) {
    // Searching backwards from position 0 can match only at the very start.
    if (text.rfind(label, 0) != 0) return std::nullopt;
    return text.substr(label.size());
}

constexpr std::string_view finish_label = "Start/Ziel:", sector_label = "Sektor:";

Gate parse_labelled(std::string_view text, std::string_view label) {
    // A line copied whole from the log serves too.
    const auto rest = after_label(trimmed(text), label);
    if (auto g = gate_of(rest ? *rest : text)) return *g;
    throw Failure("\"" + std::string(text) + "\" is no line LAT,LON,BEARING (degrees, bearing 0 to 360)");
}

}  // namespace

Gate parse_gate(std::string_view text) { return parse_labelled(text, finish_label); }

Gate parse_sector_gate(std::string_view text) { return parse_labelled(text, sector_label); }

LapLines read_track_file(const std::filesystem::path& file) {
    // With an error code, a missing path gives false here instead of throwing, and is left to the
    // open below.
    std::error_code ec;
    // A folder opens for reading on some systems and reads as empty.
    if (std::filesystem::is_directory(file, ec)) throw Failure(file.u8string() + ": is a folder, not a track file");
    // The pointer closes the file on every way out, the throws below included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(open_file(file, "rb"), std::fclose);
    if (!f) throw Failure(file.u8string() + ": can't be read");
    std::string content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) {
        content.append(buffer, n);
        // Checked after each block, so an oversized file is given up soon after 1048576 bytes
        // instead of being read whole.
        if (content.size() > (1u << 20)) throw Failure(file.u8string() + ": too large for a track file");
    }
    // A UTF-8 byte order mark would otherwise stand before the first label and keep it from
    // matching.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    LapLines lines;
    lines.track_file = file.u8string();
    std::size_t start = 0, number = 0, finish_number = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        // The file is read as binary, so trimming also takes off the '\r' of Windows line ends.
        const std::string_view line = trimmed(std::string_view(content).substr(start, end - start));
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // line's place in the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = file.u8string() + " line " + std::to_string(number) + ": ";
        const auto finish = after_label(line, finish_label);
        const auto sector = after_label(line, sector_label);
        // A label is required here, unlike in parse_labelled: bare numbers give nullopt and so a
        // Failure.
        const auto g = finish ? gate_of(*finish) : sector ? gate_of(*sector) : std::nullopt;
        if (!g) {
            throw Failure(where + "\"" + std::string(line) +
                          "\" is no line \"Start/Ziel: LAT, LON, BEARING Grad\" or \"Sektor: LAT, LON, BEARING Grad\"");
        }
        if (finish) {
            if (lines.finish) {
                throw Failure(where + "a second start/finish line; the first is on line " +
                              std::to_string(finish_number) + ", a track has one");
            }
            lines.finish = g;
            finish_number = number;
        } else {
            // Sector lines keep the order in which the file lists them.
            lines.sectors.push_back(*g);
        }
    }
    if (!lines.finish) throw Failure(file.u8string() + ": holds no line \"Start/Ziel: LAT, LON, BEARING Grad\"");
    return lines;
}

}  // namespace plenvix
