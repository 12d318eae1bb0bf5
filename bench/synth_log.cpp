/*
 * Steps a simulated ride from fix to fix and writes the sentences of each to a stream. The stream
 * overload of write_log does the work: it owns the ride, gathers text in a chunk and leaves the
 * stream open for its caller. The path overload opens and closes a file around it. parse_utc
 * stands apart and turns a typed start time into the seconds LogOptions carries.
 */
#include "synth_log.h"

#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>

#include "synth_sentences.h"

namespace plenvix::synth {

LogSummary write_log(std::FILE* out, const LogOptions& o) {
    if (o.rate_hz != 1 && o.rate_hz != 10) throw std::runtime_error("rate must be 1 or 10 Hz");
    // Written as a negation so that NaN is refused too.
    if (!(o.duration_s > 0)) throw std::runtime_error("duration must be positive");
    // Rounds to the nearest count: 600 s at 1 Hz gives 600 fixes, the last one 599 s after the
    // start.
    const std::uint64_t fixes = static_cast<std::uint64_t>(o.duration_s * o.rate_hz + 0.5);
    const Tenths step = 10 / o.rate_hz;
    const double dt = 1.0 / o.rate_hz;
    Ride ride(o.seed, o.ride);
    LogSummary sum;
    std::string chunk;  // written in blocks: a byte count per fix would be too many calls
    chunk.reserve(1 << 17);
    for (std::uint64_t i = 0; i < fixes; ++i) {
        // The first fix is the start itself, so the ride moves only from the second on.
        if (i > 0) ride.advance(dt);
        append_fix_sentences(chunk, o.start_utc * 10 + static_cast<Tenths>(i) * step, ride.fix());
        if (chunk.size() >= (1 << 16) || i + 1 == fixes) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
                throw std::runtime_error("cannot write the log");
            }
            sum.bytes += chunk.size();
            chunk.clear();
        }
    }
    sum.fixes = fixes;
    return sum;
}

LogSummary write_log(const std::filesystem::path& path, const LogOptions& o) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) throw std::runtime_error("cannot create " + path.string());
    LogSummary sum = write_log(f.get(), o);
    // Buffered bytes may fail to reach the disk until the close, so its result is tested.
    // release() keeps the deleter from closing the file twice.
    if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write " + path.string());
    return sum;
}

std::optional<std::int64_t> parse_utc(std::string_view text) {
    // Fixed positions: 2026-06-14T09:58:30
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    auto field = [&](size_t pos, size_t len) -> std::optional<int> {
        int v = 0;
        auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + len, v);
        // A field must be digits to its end: "3 " stops after one character and is refused.
        if (ec != std::errc() || end != text.data() + pos + len) return std::nullopt;
        return v;
    };
    auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2), s = field(17, 2);
    if (!y || !mo || !d || !h || !mi || !s || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 || *mi > 59 ||
        *s > 59) {
        return std::nullopt;
    }
    return utc_seconds_of(*y, *mo, *d, *h, *mi, *s);
}

}  // namespace plenvix::synth
