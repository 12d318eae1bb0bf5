#pragma once
// The accepted fixes of a log with what the detail track works out for each
// on its second pass: the curve radius carried from the newest fix that had
// one (or the fix's own lateral acceleration), the lean angle and total G, and the fix instant with its local time.
// The fix placemarks, the trip summary and the profile track all take their
// values from here.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "common/host.h"
#include "nmea/all_talkers.h"
#include "nmea/reading.h"
#include "nmea/time_texts.h"
#include "lean/course_lean.h"
#include "fixes/detail_records.h"
#include "lean/lean.h"

namespace plenvix {

struct DerivedFix {
    DetailTexts texts;
    bool new_texts;               // the record's text set is not the one before's
    std::string_view clock_time;  // hh:mm:ss of the UTC time text
    std::string_view Zeit_us;     // the digits after its point; "0" without one
    // The record's UTC instant and local time texts, when its date and time
    // convert; otherwise absent and null.
    std::optional<std::int64_t> instant;
    const LocalTexts* local;
    // The instant of the newest record whose date and time converted.
    std::optional<std::int64_t> GMT_time;
    double radius;  // its own, or carried; 1000 m before the first
    Lean lean;
    // With the lean from the course: the lateral acceleration, m/s^2,
    // positive in a right-hand curve; otherwise 0.
    double lateral;
    // The scan raised its highest speed at this record's RMC sentence (only
    // the scan knows: for_each_fix says so, a bare FixDeriver never does).
    bool top_speed;
};

// Works out the values record after record, in log order. The views point
// into the record and the pool: they last until either changes.
class FixDeriver {
public:
    explicit FixDeriver(const TextPool& pool) : pool_(pool) {}
    const DerivedFix& next(const Detail& d, bool top_speed = false);

private:
    const TextPool& pool_;
    bool first_ = true;
    std::uint32_t texts_index_ = 0;
    std::optional<std::int64_t> day_;
    double carried_radius_ = 1000.0;
    // Local time texts of the instant before: at ten fixes a second most
    // records share their second.
    std::optional<std::int64_t> local_instant_;
    std::optional<LocalTexts> local_;
    DerivedFix out_{};
};

// What a reading of the fixes took from the log, and the scan's extremes at
// its end: those that the detail track's maxima markers show.
struct FixesRead {
    ReadingReport reading;
    std::optional<Maxima> Max;
    std::optional<LeanCount> lean;  // with the lean from the course
    bool rmc_seen = false;          // the log held an RMC sentence
};

// Reads the log as the detail scan does (with `reading`) and calls `visit`
// for every accepted fix in order, as soon as nothing later in the log can
// change it. Only the newest records are kept meanwhile. Calls the pump
// after every line.
using FixVisitor = std::function<void(const Detail&, const DerivedFix&)>;
FixesRead for_each_fix(const std::filesystem::path& log, Host& host, const FixVisitor& visit,
                       const Reading& reading = {});

}  // namespace plenvix
