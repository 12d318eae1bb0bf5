#pragma once
// The stream of settled fixes: one reading of a log feeds every view that
// works from its accepted fixes (the detail placemarks, the summary, the
// profile, the laps, the report). Each view keeps only what it needs.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "common/host.h"
#include "fixes/detail_records.h"
#include "fixes/detail_scan.h"
#include "fixes/settled_fix.h"
#include "lean/course_lean.h"
#include "nmea/all_talkers.h"
#include "nmea/reading.h"

namespace plenvix {

class KML_File;  // where the views that draw write

// What a reading of the fixes took from the log, and the scan's extremes at
// its end: those that the detail track's maxima markers show.
struct FixesRead {
    ReadingReport reading;
    std::optional<Maxima> Max;
    std::optional<LeanCount> lean;  // with the lean from the course
    bool rmc_seen = false;          // the log held an RMC sentence
    // The exact instant of the log's first fix, UTC milliseconds, also when
    // it made no record (its RMC sentence before any GGA one).
    std::optional<std::int64_t> first_fix_ms;
    // The detail placemarks' lean was worked out from the three-fix radius
    // beside the views' lean from the course (a detail track read without
    // the lean from the course).
    bool radius_placemarks = false;
};

// A view of the settled fixes.
class FixView {
public:
    virtual ~FixView() = default;
    // A view that draws the records before they settle (the detail line)
    // has every record kept until the log has ended; the fixes then settle
    // after the reading, in one pass, and the records go as they pass.
    virtual bool draws_records() const { return false; }
    // What it takes from a settled fix besides its record: by default the
    // views' lean, from speed and course, and local times.
    virtual FixNeeds needs() const { return {false, false, true, true}; }
    // The position of a good GGA sentence before the log's first accepted
    // fix, in the log's order, for a view whose needs() ask for them.
    virtual void gga_position(const GgaPosition&) {}
    // The records the scan has added since the call before.
    virtual void records_added(const DetailScan&) {}
    // Every accepted fix, in the log's order.
    virtual void fix(const Detail& d, const DerivedFix& f) = 0;
    // The log has ended and every fix has been handed on.
    virtual void finish(const FixesRead& read) = 0;
    // What of its folder's content waits for the end of the reading, into
    // the folder open in `kml`, when the run comes to it.
    virtual void write(KML_File& /*kml*/) {}
};

// Reads the log once (as `reading` says) and hands every settled fix to each
// of `views`, in their order, then finishes them. Without a view that draws
// the records, fixes are handed on as soon as nothing later in the log can
// change them, and only the newest records are kept. Calls the pump after
// every sentence and between fixes.
FixesRead read_fixes(const std::filesystem::path& input, Host& host, const Reading& reading,
                     const std::vector<FixView*>& views);

// One visitor for every fix, for a caller that wants no view of its own;
// by default it gets every value but the views' lean from the course.
using FixVisitor = std::function<void(const Detail&, const DerivedFix&)>;
FixesRead for_each_fix(const std::filesystem::path& input, Host& host, const FixVisitor& visit,
                       const Reading& reading = {}, const FixNeeds& needs = {});

}  // namespace plenvix
