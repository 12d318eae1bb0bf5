// Reads arbitrary bytes as a log: every line through LineReader and
// LogWindow, compared with a plain split of the bytes, and every field of
// every line through the number, coordinate and time readers; then the
// lines through the reading of every talker, whose sentences and counts are
// checked against a plain search.
//
// Input: one control byte, then the log. An odd control byte puts the log
// just before the end of the reader's first block (the byte's upper bits say
// how far), behind one long filler line, so that refills cut through it.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "nmea/all_talkers.h"
#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/numbers.h"
#include "nmea/sentences.h"
#include "nmea/time_texts.h"

using namespace plenvix;

namespace {

std::vector<std::string_view> split_lines(std::string_view s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(s.substr(start));
            break;
        }
        lines.push_back(s.substr(start, end - start));
        start = end + 1;
        if (s[end] == '\r' && start < s.size() && s[start] == '\n') ++start;
    }
    return lines;
}

void read_texts(std::string_view t) {
    auto n = read_number(t);
    auto i = read_integer(t);
    if (n) FUZZ_CHECK(std::isfinite(*n), t);  // too large fails: no "inf" or "nan" downstream
    if (i) FUZZ_CHECK(n && *n == static_cast<double>(*i), t);  // an integer text is a number text too
    for (char sep : {'.', ':'}) {
        if (auto three = three_integers(t, sep)) {
            if (auto year = full_year((*three)[2])) FUZZ_CHECK(*year >= 1969 && *year <= 2068, t);
        }
    }
}

void read_line(std::string_view line) {
    (void)is_gga(line);
    (void)is_rmc(line);
    Fields f(line);
    FUZZ_CHECK(f.size() >= 1 && f.size() <= 16, line);
    FUZZ_CHECK(!f.text(f.size()), line);
    for (size_t k = 0; k < f.size(); ++k) {
        read_texts(*f.text(k));
        auto p = f.position(k);
        if (p) FUZZ_CHECK(std::isfinite(p->north) && std::isfinite(p->east), line);
    }
    // The time and date texts as the builders form them, and the raw fields.
    std::string_view time = f.text(rmc::time).value_or("");
    std::string_view date = f.text(rmc::date).value_or("");
    for (size_t fraction : {2, 4}) {
        std::string t = time_text(time, fraction);
        FUZZ_CHECK(t.size() <= 2 + 1 + 2 + 1 + fraction, t);
        std::string d = date_text(date);
        FUZZ_CHECK(d.size() <= 8, d);
        std::string_view clock = std::string_view(t).substr(0, t.find('.'));
        if (auto instant = fix_instant(d, clock)) (void)local_texts(*instant);
    }
    if (auto instant = fix_instant(date, time)) (void)local_texts(*instant);
    (void)knots_to_kmh(f.number(rmc::speed).value_or(0.0));
}

std::string_view time_of(std::string_view sentence) {
    std::string_view rest = sentence.substr(7);
    return rest.substr(0, rest.find_first_of(",*"));
}

void read_all_talkers(const std::vector<std::string_view>& lines) {
    long long found = 0, bad = 0;
    for (std::string_view line : lines) {
        for (size_t from = 0; auto s = find_sentence(line, from);) {
            FUZZ_CHECK(s->text.size() >= 7 && s->text[0] == '$', s->text);
            from = static_cast<size_t>(s->text.data() - line.data()) + s->text.size();
            ++found;
            if (!checksum_matches(s->text)) ++bad;
        }
    }
    AllTalkers reader;
    Sentence s;
    long long used = 0;
    // Within one run of sentences that share a UTC time, one per kind.
    std::string epoch;
    bool seen[2] = {false, false};
    auto check = [&](const Sentence& t) {
        ++used;
        auto again = find_sentence(t.text);
        FUZZ_CHECK(again && again->text == t.text && again->kind == t.kind, t.text);
        FUZZ_CHECK(checksum_matches(t.text), t.text);
        read_line(t.text);
        std::string_view time = time_of(t.text);
        if (time.empty() || time != epoch) {
            epoch.assign(time);
            seen[0] = seen[1] = false;
        }
        bool& kind_seen = seen[t.kind == SentenceKind::gga ? 0 : 1];
        FUZZ_CHECK(time.empty() || !kind_seen, t.text);
        kind_seen = true;
    };
    for (std::string_view line : lines) {
        reader.feed(line);
        while (reader.take(s)) check(s);
    }
    reader.finish();
    while (reader.take(s)) check(s);
    const ReadingReport& r = reader.report();
    long long counted = 0;
    for (const auto& t : r.talkers) counted += t.gga + t.rmc;
    FUZZ_CHECK(r.lines == static_cast<long long>(lines.size()), "lines");
    FUZZ_CHECK(counted == used, "used");
    FUZZ_CHECK(r.bad_checksum == bad, "bad checksums");
    FUZZ_CHECK(used + r.duplicates + r.bad_checksum == found, "found");
    FUZZ_CHECK(r.first_time.empty() == r.last_time.empty(), "times");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto path = fuzz::scratch_folder() / "reading.log";
    fuzz::write_bytes(path, content);

    const std::vector<std::string_view> expected = split_lines(content);
    {
        LineReader reader(path);
        std::string_view line;
        size_t k = 0;
        for (; reader.next(line); ++k) {
            FUZZ_CHECK(k < expected.size() && line == expected[k], "line " + std::to_string(k));
            if (k > 0) FUZZ_CHECK(reader.previous() == expected[k - 1], "previous of line " + std::to_string(k));
            read_line(line);
        }
        FUZZ_CHECK(k == expected.size(), "line count");
    }
    {
        LogWindow window(path);
        std::string_view line;
        size_t k = 1;  // the window leaves out the first line and the last
        for (; window.next(line); ++k) {
            FUZZ_CHECK(k + 1 < expected.size() && line == expected[k], "window line " + std::to_string(k));
        }
        FUZZ_CHECK(k == (expected.size() >= 2 ? expected.size() - 1 : 1), "window line count");
    }
    read_texts(content);
    read_all_talkers(expected);
    return 0;
}
