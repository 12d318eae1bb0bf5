#include "app/core/fix_test.h"

#include <optional>

#include "nmea/all_talkers.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentences.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

// The first GGA sentence of another talker than GP in the line.
std::optional<Sentence> other_talker_gga(std::string_view line) {
    for (auto s = find_sentence(line); s; s = find_sentence(line, s->text.data() - line.data() + 1)) {
        if (s->kind == SentenceKind::gga && s->talker() != "GP") return s;
    }
    return std::nullopt;
}

// Hands `enough` every GGA sentence that the reading of every talker takes
// from the file, until it says it has seen enough.
template <class F>
void each_gga_of_every_talker(const fs::path& file, F&& enough) {
    AllTalkers talkers(survey_checksums(file, [] {}));
    LineReader reader(file);
    Sentence s;
    auto drain = [&] {
        while (talkers.take(s)) {
            if (s.kind == SentenceKind::gga && enough(s)) return true;
        }
        return false;
    };
    std::string_view line;
    while (reader.next(line)) {
        talkers.feed(line);
        if (drain()) return;
    }
    talkers.finish();
    drain();
}

long long quality_of(std::string_view gga_sentence) {
    return Fields(gga_sentence, gga::quality).integer(gga::quality).value_or(0);
}

// The GGA fixes of other talkers than GP that the reading of every talker
// would take: what the question tells the user about.
long long other_talker_fixes(const fs::path& file) {
    long long n = 0;
    each_gga_of_every_talker(file, [&](const Sentence& s) {
        const long long q = quality_of(s.text);
        if (s.talker() != "GP" && (q == 1 || q == 2 || q == 4 || q == 5)) ++n;
        return false;
    });
    return n;
}

// The fix test of the reading of every talker: one GGA per UTC time, and
// the RTK qualities 4 and 5 count like 1.
FixTestResult fix_test_all_talkers(const fs::path& file) {
    long long good = 0, uncounted = 0;
    each_gga_of_every_talker(file, [&](const Sentence& s) {
        const long long q = quality_of(s.text);
        if (q == 1 || q == 4 || q == 5) return ++good > 20;
        if (q == 2) ++uncounted;
        return false;
    });
    if (good > 20) return {true, 0};
    return {false, uncounted};
}

}  // namespace

FixTestResult Test_nmea_File(const fs::path& file, const Reading& reading) {
    if (reading.all_talkers) return fix_test_all_talkers(file);
    LineReader reader(file);
    long long good = 0, uncounted = 0;
    bool other_talkers = false;
    std::string_view line;
    while (reader.next(line)) {
        if (is_gga(line)) {
            const long long quality = quality_of(line);
            if (quality == 1) {
                if (++good > 20) return {true, 0};
            } else if (quality == 2) {
                ++uncounted;
            }
        } else if (auto s = other_talker_gga(line)) {
            other_talkers = true;
            const long long quality = quality_of(s->text);
            if (quality == 1 || quality == 2) ++uncounted;
        }
    }
    return {false, uncounted, other_talkers ? other_talker_fixes(file) : 0};
}

}  // namespace plenvix
