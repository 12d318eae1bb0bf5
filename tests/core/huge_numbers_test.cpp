// A field whose number is too large for a double ("1e999", or a coordinate
// where a digit turned into an E) reads as an empty field does: every
// calculation gives what it gives for the empty field (but for the field's
// own text where a description shows it), and no output holds "inf" or "nan".
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

// Where "inf" or "nan" stands as a word of its own (as printf and to_chars
// write them), or npos.
size_t non_number_at(const std::string& text) {
    for (const char* word : {"inf", "nan"}) {
        for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
            const bool letter_before = p > 0 && std::isalpha(static_cast<unsigned char>(text[p - 1]));
            const size_t after = p + 3;
            const bool letter_after = after < text.size() && std::isalpha(static_cast<unsigned char>(text[after]));
            if (!letter_before && !letter_after) return p;
        }
    }
    return std::string::npos;
}

// The 40-fix log with field `field` of the `kind` sentence of fix 20 set to
// `text`, its checksum made anew.
std::string log_with(const char* kind, size_t field, const std::string& text) {
    std::string log = test::nmea_log(40), tag = std::string("$GP") + kind;
    size_t at = 0;
    for (int k = 0; k <= 20; ++k) at = log.find(tag, at + 1);
    const size_t end = log.find('*', at);
    std::string body = log.substr(at + 1, end - at - 1);
    size_t from = 0;
    for (size_t k = 0; k < field; ++k) from = body.find(',', from) + 1;
    body.replace(from, body.find(',', from) - from, text);
    return log.substr(0, at) + test::with_checksum(body) + log.substr(end + 3);
}

// `text` with every `raw` left out: the detail descriptions show some
// fields as the log wrote them.
std::string without(std::string text, const std::string& raw) {
    for (size_t p = text.find(raw); p != std::string::npos; p = text.find(raw, p)) text.erase(p, raw.size());
    return text;
}

// The first line where `a` and `b` differ, from both, for a failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "got:    " + a.substr(from, a.find('\n', at) - from) + "\nwanted: " + b.substr(from, b.find('\n', at) - from);
}

class HugeNumbers : public test::ScratchDir {
protected:
    struct Result {
        std::string document, log;
    };
    Result convert(const std::string& log, const std::string& choice, const Reading& reading) {
        test::write_file(path("t.log"), log);
        test::RecordingHost host;
        Log l(host);
        FileList files{path("t.log").string()};
        EXPECT_TRUE(KML_Erstellen(choice, files, l, reading)) << host.errors;
        const size_t at = host.text.find("   Output: ") + 11;
        const fs::path out = path(host.text.substr(at, host.text.find('\n', at) - at));
        Result r{test::read_document(out), host.text};
        if (test::shell_tools && out.extension() == ".gpx") {
            const std::string check = "xmllint --noout --nonet --schema '" +
                                      (test::corpus_dir().parent_path() / "schemas/gpx.xsd").string() + "' '" +
                                      out.string() + "' 2>/dev/null";
            EXPECT_EQ(std::system(check.c_str()), 0) << r.document;
        }
        fs::remove(out);
        return r;
    }
};

}  // namespace

TEST_F(HugeNumbers, ReadAsAnEmptyFieldInEveryCalculation) {
    struct Case {
        const char* kind;
        size_t field;
        const char* text;
    } cases[] = {
        {"GGA", 2, "4812.0E850"},  // latitude
        {"GGA", 4, "0045E847"},    // longitude
        {"GGA", 8, "1e999"},       // HDOP
        {"GGA", 9, "1e999"},       // altitude
        {"GGA", 9, "-1e999"},
        {"RMC", 3, "4812.0E850"},
        {"RMC", 5, "0045E847"},
        {"RMC", 7, "9e999"},  // speed
        {"RMC", 8, "1e999"},  // course
    };
    const char* const choices[] = {
        "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung:Details_Speed_Speed:"
        "Details_Hoehe_G-Force:Statistik:Profil",
        "Details_Speed_G-Force:Details_Hoehe_Speed",
        "GPX",
    };
    Reading readings[3];
    readings[1].precise_lean = true;
    readings[2].all_talkers = true;
    for (const Case& c : cases) {
        const std::string huge = log_with(c.kind, c.field, c.text), empty = log_with(c.kind, c.field, "");
        ASSERT_NE(huge, empty);
        for (const Reading& reading : readings) {
            for (const char* choice : choices) {
                SCOPED_TRACE(std::string(c.kind) + " field " + std::to_string(c.field) + " \"" + c.text + "\" " +
                             choice + (reading.precise_lean ? " (lean from the course)" : "") +
                             (reading.all_talkers ? " (every talker)" : ""));
                const Result got = convert(huge, choice, reading);
                const size_t bad = non_number_at(got.document);
                EXPECT_EQ(bad, std::string::npos) << got.document.substr(bad < 200 ? 0 : bad - 200, 300);
                EXPECT_EQ(non_number_at(got.log), std::string::npos) << got.log;
                const Result want = convert(empty, choice, reading);
                const std::string shown = without(got.document, c.text);
                EXPECT_TRUE(shown == want.document) << first_difference(shown, want.document);
                EXPECT_TRUE(got.log == want.log) << first_difference(got.log, want.log);
            }
        }
    }
}
