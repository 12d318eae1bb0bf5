#include "nmea/checksum_survey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "nmea/all_talkers.h"
#include "platform/text_file.h"

namespace plenvix {
namespace {

constexpr size_t block = size_t{1} << 20;

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool is_talker_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The first `tag` at or after `from`: memchr finds its first letter, which
// a log that lacks the kind seldom holds ("R" in a log of GGA sentences).
size_t find_tag(std::string_view text, std::string_view tag, size_t from) {
    while (from + tag.size() <= text.size()) {
        const void* hit = std::memchr(text.data() + from, tag[0], text.size() - from - tag.size() + 1);
        if (!hit) break;
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (text.compare(at, tag.size(), tag) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

struct Survey {
    bool passed[2] = {false, false}, failed[2] = {false, false};
    bool settled() const { return passed[0] && passed[1]; }

    // The sentences of kind k in `text`, whose last line is complete: each
    // is judged as the line-by-line search would find it.
    void look(std::string_view text, SentenceKind k) {
        const size_t i = k == SentenceKind::gga ? 0 : 1;
        const std::string_view tag = k == SentenceKind::gga ? "GGA," : "RMC,";
        for (size_t at = find_tag(text, tag, 3); !passed[i] && at != std::string_view::npos;
             at = find_tag(text, tag, at + 4)) {
            const size_t start = at - 3;
            if (text[start] != '$' || !is_talker_char(text[start + 1]) || !is_talker_char(text[start + 2]) ||
                text[start + 1] == 'P') {
                continue;
            }
            const size_t line_end = std::min(text.find_first_of("\r\n", at), text.size());
            auto s = find_sentence(text.substr(start, line_end - start));
            if (!s || s->kind != k) continue;
            (checksum_matches(s->text) ? passed : failed)[i] = true;
        }
    }
};

}  // namespace

ChecksumChecks survey_checksums(const std::filesystem::path& input, const std::function<void()>& each_block) {
    std::unique_ptr<std::FILE, CloseFile> file(open_file(input, "rb"));
    if (!file) return {};
    Survey survey;
    std::string buf;
    size_t kept = 0;  // bytes of an unfinished last line carried over
    for (bool end = false; !end && !survey.settled();) {
        buf.resize(kept + block);
        const size_t n = std::fread(buf.data() + kept, 1, block, file.get());
        end = n == 0;
        buf.resize(kept + n);
        each_block();
        // Up to the last line end; at the end of the file, everything.
        size_t upto = buf.size();
        if (!end) {
            const size_t last = buf.find_last_of("\r\n");
            upto = last == std::string::npos ? 0 : last + 1;
        }
        const std::string_view text(buf.data(), upto);
        survey.look(text, SentenceKind::gga);
        survey.look(text, SentenceKind::rmc);
        buf.erase(0, upto);
        kept = buf.size();
    }
    ChecksumChecks checks;
    for (int k = 0; k < 2; ++k) checks.checked[k] = survey.passed[k] || !survey.failed[k];
    return checks;
}

}  // namespace plenvix
