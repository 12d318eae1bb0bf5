#include "fixes/detail_fixes.h"

#include <cmath>
#include <deque>

#include "nmea/line_reader.h"
#include "fixes/detail_scan.h"
#include "fixes/detail_scan_log.h"

namespace plenvix {
const DerivedFix& FixDeriver::next(const Detail& d, bool top_speed) {
    DerivedFix& o = out_;
    o.top_speed = top_speed;
    // Looked up for every record: while the log is still being read, the
    // pool grows and may move the texts that an earlier lookup pointed at.
    o.texts = pool_.get(d.texts);
    o.new_texts = first_ || d.texts != texts_index_;
    if (o.new_texts) {
        first_ = false;
        texts_index_ = d.texts;
        day_ = day_start(o.texts.Datum);
    }

    std::string_view zeit = d.time_text();
    size_t dot = zeit.find('.');
    o.clock_time = zeit.substr(0, dot);
    o.Zeit_us = "0";
    if (dot != std::string_view::npos) {
        o.Zeit_us = zeit.substr(dot + 1);
        o.Zeit_us = o.Zeit_us.substr(0, o.Zeit_us.find('.'));
    }

    if (d.curve == Curve::lateral) {
        o.lateral = d.lateral;
        o.radius = radius_of_lateral(d.KMh, d.lateral);
        o.lean = lean_of_lateral(d.lateral);
    } else {
        if (d.has_radius()) carried_radius_ = d.radius;
        o.lateral = 0;
        o.radius = carried_radius_;
        o.lean = lean_for(d.KMh, o.radius);
    }

    o.instant.reset();
    o.local = nullptr;
    std::optional<std::int64_t> instant;
    if (day_) {
        if (auto seconds = seconds_of_day(o.clock_time)) instant = *day_ + *seconds;
    }
    if (instant) {
        if (instant != local_instant_) {
            local_instant_ = instant;
            local_ = local_texts(*instant);
        }
        if (local_) {
            // Only a time that has its local texts counts as converted.
            o.instant = instant;
            o.local = &*local_;
            o.GMT_time = instant;
        }
    }
    return o;
}

FixesRead for_each_fix(const std::filesystem::path& log, Host& host, const FixVisitor& visit,
                       const Reading& reading) {
    LogWindow window(log);
    DetailScanner scanner(reading);
    DetailScan& scan = scanner.result();
    FixDeriver derive(scan.texts);
    // The records at whose RMC sentence the highest speed rose, not yet
    // handed on: a few at most, since records are handed on a few behind.
    std::deque<size_t> raised;
    std::optional<double> top;  // the highest speed after the sentence before
    size_t next = 0;
    auto hand_on = [&](size_t upto) {
        for (; next < upto; ++next) {
            const Detail& d = scan.Details[next];
            const bool at_top = !raised.empty() && raised.front() == next;
            if (at_top) raised.pop_front();
            visit(d, derive.next(d, at_top));
        }
        scan.Details.release_below(next);
    };
    FixesRead out;
    out.reading = scan_log(window, host, reading, scanner, [&] {
        if (scan.Max) {
            // It rises only at an accepted fix, whose record is the newest;
            // it is made at 0.0 by a GGA sentence, which is no rise.
            if (top && scan.Max->speed.value != *top) raised.push_back(scan.Details.size() - 1);
            top = scan.Max->speed.value;
        }
        hand_on(scanner.settled());
    });
    hand_on(scan.Details.size());
    out.Max = scan.Max;
    out.lean = scanner.lean_count();
    out.rmc_seen = scanner.rmc_seen();
    return out;
}

}  // namespace plenvix
