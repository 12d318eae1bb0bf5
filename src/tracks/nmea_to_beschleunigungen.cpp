#include <string>

#include "platform/spool.h"
#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "tracks/builders.h"
#include "platform/spool_copy.h"
#include "tracks/tuple.h"

namespace plenvix {
namespace {

constexpr std::size_t piece = std::size_t{1} << 16;

// Reads the whole window once and writes the tuples of the accelerating
// curtain into the open line string. The braking curtain's tuples go to
// `braking`, if given, to be written after it; when `braking` can't keep
// them, it is dropped and the braking curtain is left to a reading of its own.
// Returns what the reading took from the log.
ReadingReport write_curtain(LogWindow& window, bool accelerating, std::unique_ptr<Spool>& braking, KML_File& kml,
                   Host& host, const Reading& reading) {
    std::string tuples, braking_tuples, place;
    double previous = 0.0;
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view line;
    auto put_aside = [&] {
        if (braking && !braking->append(braking_tuples.data(), braking_tuples.size())) braking.reset();
        braking_tuples.clear();
    };
    while (sentences.next<Wanted::rmc>(kind, line)) {
        Fields f(line, rmc::speed);
        double step = 0.0;
        if (auto knots = f.number(rmc::speed)) {
            double cur = knots_to_kmh(*knots) * 5;
            step = (cur - previous) * 5;
            previous = cur;
        } else {
            previous = 0.0;
        }
        if (step == 0 || step != step) continue;  // neither curtain gets a tuple
        auto pos = f.position(rmc::latitude);
        if (!pos) continue;
        // Both curtains stand on the same point: its text is made once.
        place.clear();
        append_tuple_place(place, pos->east, pos->north);
        tuples += place;
        append_tuple_height(tuples, accelerating ? (step > 0 ? step : 0.0) : (step < 0 ? -step : 0.0));
        if (tuples.size() >= piece) {
            kml.line_write(tuples);
            tuples.clear();
        }
        if (braking) {
            braking_tuples += place;
            append_tuple_height(braking_tuples, step < 0 ? -step : 0.0);
            if (braking_tuples.size() >= piece) put_aside();
        }
    }
    kml.line_write(tuples);
    put_aside();
    return sentences.report();
}

}  // namespace

Built NMEA_to_Beschleunigungen(const std::filesystem::path& input, const Calculation&, KML_File& kml, Host& host,
                               const Reading& reading) {
    // Both readers are opened first: an unreadable log fails before either curtain.
    LogWindow accel(input), decel(input);
    std::filesystem::path folder = kml.filepath().parent_path();
    auto braking = std::make_unique<Spool>(folder.empty() ? std::filesystem::path(".") : folder);
    LineArgs args;
    args.color_1 = "99ffaaaa";
    args.width = "3.5";
    args.name = "Beschleunigung";
    args.color = "ff0000ff";
    kml.line_open(args);
    Built built;
    built.reading = write_curtain(accel, true, braking, kml, host, reading);
    kml.line_close();
    args.name = "Verzoegerung";
    args.color = "ffff0000";
    kml.line_open(args);
    if (braking) {
        copy_spool(*braking, host, [&kml](std::string_view b) { kml.line_write(b); });
    } else {
        std::unique_ptr<Spool> none;
        built.reading = write_curtain(decel, false, none, kml, host, reading);
    }
    kml.line_close();
    return built;
}

}  // namespace plenvix
