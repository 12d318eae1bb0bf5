#pragma once
// A settled fix: an accepted fix of a log with what is worked out for it
// once nothing later in the log can change it: its exact instant and local
// time, the curve radius carried from the newest fix that had one (or the
// fix's own lateral acceleration), the lean angle and total G. Every view of
// the fixes takes its values from here.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "fixes/detail_records.h"
#include "fixes/detail_scan.h"
#include "fixes/way.h"
#include "lean/lean.h"
#include "nmea/time_texts.h"

namespace plenvix {

struct DerivedFix {
    DetailTexts texts;
    bool new_texts;               // the record's text set is not the one before's
    std::string_view clock_time;  // hh:mm:ss of the UTC time text
    std::string_view Zeit_us;     // the digits after its point; "0" without one
    // The record's UTC instant and local time texts, when its date and time
    // convert; otherwise absent and null.
    std::optional<std::int64_t> instant;
    const LocalTexts* local;  // null also when no reader needs local times
    // The instant of the newest record whose date and time converted.
    std::optional<std::int64_t> GMT_time;
    // The exact UTC instant in milliseconds, with the fraction of the
    // second as the log wrote it; absent where `instant` is.
    std::optional<std::int64_t> utc_ms;
    int fraction_digits;  // how many the log wrote, up to three
    // The detail placemarks' curve: the radius through whole-second fixes
    // found by their time texts, carried; 1000 m before the first (and
    // always when no reader needs it).
    double radius;
    Lean lean;
    // What the views of the settled fixes show: the lean from the course
    // where it was asked for, otherwise the radius through the first fixes
    // of three seconds of the exact instant, carried (1000 m before the
    // first): the same at any logging rate.
    double view_radius;
    Lean view_lean;
    // The views' lean is the course's: its lateral acceleration, m/s^2,
    // positive in a right-hand curve (0 without it).
    bool view_from_course;
    double view_lateral;
    // The way the fixes have covered up to this one, km (fixes/way.h): the
    // one distance of the views; and whether the fix starts another stretch
    // of time, which no step of the way spans.
    double way_km;
    bool time_break;
    bool last;  // the log's last accepted fix
    // The scan raised its highest speed at this record's RMC sentence (only
    // the scan knows: for_each_fix says so, a bare FixDeriver never does).
    bool top_speed;
    // At the first record: the log's first fix, when that made no record of
    // its own; null otherwise.
    const UnrecordedFix* unrecorded_before;
};

// The fix's exact instant in seconds, with the fraction the log wrote (a
// fraction that is no number counts as none); absent without an instant.
inline std::optional<double> instant_seconds(const DerivedFix& f) {
    if (f.utc_ms) return static_cast<double>(*f.utc_ms) / 1000;
    if (f.instant) return static_cast<double>(*f.instant);
    return std::nullopt;
}

// Works out the values record after record, in log order. The views point
// into the record and the pool: they last until either changes.
class FixDeriver {
public:
    // Takes the views' radii from the scan's queue as their records pass;
    // works out what `needs` asks for (without local times, an instant
    // counts as converted as soon as its date and time do).
    explicit FixDeriver(DetailScan& scan, const FixNeeds& needs = {})
        : pool_(scan.texts), second_radii_(scan.second_radii), view_laterals_(scan.view_laterals),
          first_unrecorded_(scan.first_unrecorded), needs_(needs) {}
    // `record`: the record's index in the scan.
    const DerivedFix& next(const Detail& d, size_t record, bool top_speed = false, bool last = false);

private:
    void settle_lean(DerivedFix& o, const Detail& d, size_t record);
    void settle_instant(DerivedFix& o, const Detail& d);

    const TextPool& pool_;
    std::deque<SecondRadius>& second_radii_;
    std::deque<LateralValue>& view_laterals_;
    const std::optional<UnrecordedFix>& first_unrecorded_;
    FixNeeds needs_;
    double view_carried_radius_ = 1000.0;
    bool first_ = true;
    std::uint32_t texts_index_ = 0;
    const char* texts_storage_ = nullptr;
    std::optional<std::int64_t> day_;
    double carried_radius_ = 1000.0;
    // Local time texts of the instant before: at ten fixes a second most
    // records share their second.
    std::optional<std::int64_t> local_instant_;
    std::optional<LocalTexts> local_;
    WayCounter way_;
    DerivedFix out_{};
};

}  // namespace plenvix
