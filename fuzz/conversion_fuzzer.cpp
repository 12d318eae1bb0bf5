// Converts arbitrary bytes as a log with the conversion run, as the window
// and the command-line tool do.
//
// Input: one byte that picks the choice (its low seven bits) and the reading
// of every talker (its high bit), then the log. The run must end with its
// closing line, keep a log without fixes (the host says no to deleting it),
// leave a finished document under the name it logs and, with the reading of
// every talker, say what it read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/files.h"
#include "app/core/log.h"
#include "app/core/fix_test.h"
#include "app/core/run.h"
#include "common/host.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

struct QuietHost : Host {
    std::string text;
    int questions = 0;
    void write(std::string_view t) override { text += t; }
    void write_error(std::string_view t) override { text += t; }
    void pump() override {}
    bool ask_yes_no(std::string_view, plenvix::Answer) override {
        ++questions;
        return false;
    }
    void sleep_ms(int) override {}
};

// Every calculation alone, all KML calculations in one document, the views
// of the settled fixes in another order (with the report: their one reading
// feeds them all), and no calculation (the fix test alone).
constexpr std::string_view reordered_views = "Runden:Profil:Statistik:Details_Speed_G-Force";
constexpr std::string_view choices[] = {
    "Hoehe_Boden",
    "Hoehe_relativ",
    "Hoehe_absolut",
    "Speed_relativ",
    "Beschleunigung",
    "Details_Speed_Speed",
    "Details_Speed_G-Force",
    "Details_Hoehe_Speed",
    "Details_Hoehe_G-Force",
    "GPX",
    "Statistik",
    "Profil",
    "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed:"
    "Details_Speed_G-Force:Details_Hoehe_Speed:Details_Hoehe_G-Force:Statistik:Profil",
    "Runden",
    reordered_views,
    "",
};

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

size_t count(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

std::string file_text(const fs::path& p) {
    std::string out;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// "inf" or "nan" as a word of its own, as a number's text would be, outside
// the descriptions and names, which show some fields as the log wrote them.
bool holds_non_number(std::string_view doc) {
    std::string text;
    for (size_t p = 0; p < doc.size();) {
        size_t cdata = doc.find("<![CDATA[", p), name = doc.find("<name>", p);
        size_t skip = std::min(cdata, name);
        text.append(doc.substr(p, skip == std::string_view::npos ? std::string_view::npos : skip - p));
        if (skip == std::string_view::npos) break;
        const size_t end = doc.find(skip == cdata ? "]]>" : "</name>", skip);
        p = end == std::string_view::npos ? doc.size() : end;
    }
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::string_view word : {"inf", "nan"}) {
        for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
            if ((p == 0 || !letter(text[p - 1])) && (p + 3 == text.size() || !letter(text[p + 3]))) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view choice = choices[(data[0] & 0x7f) % std::size(choices)];
    Reading reading;
    reading.all_talkers = (data[0] & 0x80) != 0;
    const std::string_view log_bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const fs::path dir = fuzz::scratch_folder() / "run";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path input = dir / "t.log";
    fuzz::write_bytes(input, log_bytes);

    QuietHost host;
    Log log(host);
    FileList files{input.string()};
    const bool report = choice == reordered_views;
    const bool done = KML_Erstellen(choice, files, log, reading, {}, nullptr, nullptr, {}, report);
    fs::current_path(fuzz::scratch_folder());  // the run moved into the log's folder
    const std::string& said = host.text;
    FUZZ_CHECK(done, said);
    FUZZ_CHECK(said.find("All Files are processed") != std::string::npos, said);
    FUZZ_CHECK(files.size() == 1 && fs::exists(input), said);
    FUZZ_CHECK(host.questions == (Test_nmea_File(input, reading).ok ? 0 : 1), said);
    FUZZ_CHECK((said.find(" - beendet\n   Read: ") != std::string::npos) == reading.all_talkers, said);

    const std::string_view tag = "   Output: ";
    const size_t at = said.find(tag);
    FUZZ_CHECK(at != std::string::npos, said);
    const std::string output = said.substr(at + tag.size(), said.find('\n', at) - at - tag.size());
    if (choice.empty()) {
        FUZZ_CHECK(output == "(no calculation chosen)", said);
    } else if (ends_with(output, ".kmz")) {
        FUZZ_CHECK(fs::file_size(dir / output) > 0, said);
    } else {
        const std::string doc = file_text(dir / output);
        FUZZ_CHECK(ends_with(doc, ends_with(output, ".gpx") ? "</gpx>\n" : "</kml>"), said + "\n" + doc);
        FUZZ_CHECK(!holds_non_number(doc), said + "\n" + doc);
        // The profile's parts are put aside and joined: they must agree.
        const size_t times = count(doc, "<when>");
        FUZZ_CHECK(count(doc, "<gx:coord>") == times && count(doc, "<gx:value>") == 4 * times, said + "\n" + doc);
    }
    if (choice.find("Statistik") != std::string_view::npos) {
        FUZZ_CHECK(said.find("   Statistik:") != std::string::npos, said);
    }
    if (report) {
        const std::string page = file_text(dir / "t_Bericht.html");
        FUZZ_CHECK(ends_with(page, "</html>\n"), said);
    }
    return 0;
}
