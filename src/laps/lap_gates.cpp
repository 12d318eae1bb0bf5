#include "laps/lap_gates.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/failure.h"
#include "nmea/numbers.h"
#include "platform/text_file.h"

namespace plenvix {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::optional<Gate> gate_of(std::string_view text) {
    double v[3];
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t comma = text.find(',', start);
        if ((k < 2) == (comma == std::string_view::npos)) return std::nullopt;
        const auto n = read_number(text.substr(start, k < 2 ? comma - start : std::string_view::npos));
        if (!n) return std::nullopt;
        v[k] = *n;
        start = comma + 1;
    }
    if (v[0] < -90 || v[0] > 90 || v[1] < -180 || v[1] > 180 || v[2] < 0 || v[2] >= 360) return std::nullopt;
    return Gate{v[0], v[1], v[2]};
}

}  // namespace

Gate parse_gate(std::string_view text) {
    if (auto g = gate_of(text)) return *g;
    throw Failure("\"" + std::string(text) + "\" is no line LAT,LON,BEARING (degrees, bearing 0 to 360)");
}

LapLines read_track_file(const std::filesystem::path& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(open_file(file, "rb"), std::fclose);
    if (!f) throw Failure(file.u8string() + ": can't be read");
    std::string content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) {
        content.append(buffer, n);
        if (content.size() > (1u << 20)) throw Failure(file.u8string() + ": too large for a track file");
    }
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    LapLines lines;
    lines.track_file = file.u8string();
    std::size_t start = 0, number = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string_view line = trimmed(std::string_view(content).substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty()) continue;
        auto bad = [&] {
            return Failure(file.u8string() + " line " + std::to_string(number) + ": \"" + std::string(line) +
                           "\" is no line \"Start/Ziel: LAT, LON, BEARING Grad\" or \"Sektor: LAT, LON, BEARING Grad\"");
        };
        const bool finish = line.rfind("Start/Ziel:", 0) == 0;
        const bool sector = line.rfind("Sektor:", 0) == 0;
        if (!finish && !sector) throw bad();
        std::string_view rest = line.substr(line.find(':') + 1);
        const auto grad = rest.find("Grad");
        if (grad == std::string_view::npos) throw bad();
        const std::string_view after = trimmed(rest.substr(grad + 4));
        if (!after.empty() && !(after.front() == '(' && after.back() == ')')) throw bad();
        const auto g = gate_of(rest.substr(0, grad));
        if (!g) throw bad();
        if (finish) {
            if (lines.finish) throw bad();
            lines.finish = g;
        } else {
            lines.sectors.push_back(*g);
        }
    }
    if (!lines.finish) throw Failure(file.u8string() + ": holds no line \"Start/Ziel: LAT, LON, BEARING Grad\"");
    return lines;
}

}  // namespace plenvix
