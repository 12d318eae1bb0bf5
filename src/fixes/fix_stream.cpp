#include "fixes/fix_stream.h"

#include <algorithm>
#include <deque>

#include "fixes/detail_scan_log.h"
#include "nmea/line_reader.h"

namespace plenvix {
namespace {

// Hands the records on to the views as they settle, each once.
class HandOn {
public:
    HandOn(DetailScan& scan, Host& host, const std::vector<FixView*>& views, const FixNeeds& needs)
        : scan_(scan), host_(host), views_(views), derive_(scan, needs) {}

    // After each sentence: the highest speed rises only at an accepted fix,
    // whose record is the newest; it is made at 0.0 by a GGA sentence,
    // which is no rise.
    void note_top_speed() {
        if (!scan_.Max) return;
        if (top_ && scan_.Max->speed.value != *top_) raised_.push_back(scan_.Details.size() - 1);
        top_ = scan_.Max->speed.value;
    }

    // The records below `upto`, the last of them known to be the log's
    // last when `ended`; `pump`: between fixes (a reading pumps per sentence).
    void upto(size_t upto, bool ended, bool pump) {
        for (; next_ < upto; ++next_) {
            if (pump) host_.pump();
            const Detail& d = scan_.Details[next_];
            const bool at_top = !raised_.empty() && raised_.front() == next_;
            if (at_top) raised_.pop_front();
            const DerivedFix& f = derive_.next(d, next_, at_top, ended && next_ + 1 == upto);
            for (FixView* v : views_) v->fix(d, f);
            if ((next_ & 8191) == 8191) scan_.Details.release_below(next_);
        }
        scan_.Details.release_below(next_);
    }

private:
    DetailScan& scan_;
    Host& host_;
    const std::vector<FixView*>& views_;
    FixDeriver derive_;
    // The records at whose RMC sentence the highest speed rose, not yet
    // handed on.
    std::deque<size_t> raised_;
    std::optional<double> top_;  // the highest speed after the sentence before
    size_t next_ = 0;
};

}  // namespace

FixesRead read_fixes(const std::filesystem::path& input, Host& host, const Reading& reading,
                     const std::vector<FixView*>& views) {
    LogWindow window(input);
    FixNeeds needs{false, false, false};
    for (const FixView* v : views) {
        needs.by_time_text = needs.by_time_text || v->needs().by_time_text;
        needs.by_instant = needs.by_instant || v->needs().by_instant;
        needs.local_time = needs.local_time || v->needs().local_time;
        needs.by_course = needs.by_course || v->needs().by_course;
        needs.gga_positions = needs.gga_positions || v->needs().gga_positions;
    }
    std::vector<FixView*> position_views;
    for (FixView* v : views)
        if (v->needs().gga_positions) position_views.push_back(v);
    DetailScanner scanner(reading, needs);
    DetailScan& scan = scanner.result();
    const bool hold = std::any_of(views.begin(), views.end(), [](const FixView* v) { return v->draws_records(); });
    HandOn hand_on(scan, host, views, needs);
    FixesRead out;
    size_t drawn = 0;
    out.reading = scan_log(window, host, reading, scanner, [&] {
        if (!scan.gga_positions.empty()) {
            for (const GgaPosition& p : scan.gga_positions)
                for (FixView* v : position_views) v->gga_position(p);
            scan.gga_positions.clear();
        }
        hand_on.note_top_speed();
        if (hold) {
            if (scan.Details.size() != drawn) {
                for (FixView* v : views) v->records_added(scan);
                drawn = scan.Details.size();
            }
        } else {
            // One record is kept back: the last one is known only at the end.
            const size_t settled = scanner.settled();
            hand_on.upto(settled > 0 && settled == scan.Details.size() ? settled - 1 : settled, false, false);
        }
    });
    if (hold && scan.Details.size() != drawn) {
        for (FixView* v : views) v->records_added(scan);
    }
    hand_on.upto(scan.Details.size(), true, hold);
    out.Max = scan.Max;
    out.lean = scanner.lean_count();
    out.rmc_seen = scanner.rmc_seen();
    out.first_fix_ms = scanner.first_fix_ms();
    out.radius_placemarks = needs.by_time_text && !reading.precise_lean;
    for (FixView* v : views) v->finish(out);
    return out;
}

namespace {
class Visitor final : public FixView {
public:
    Visitor(const FixVisitor& visit, const FixNeeds& needs) : visit_(visit), needs_(needs) {}
    FixNeeds needs() const override { return needs_; }
    void fix(const Detail& d, const DerivedFix& f) override { visit_(d, f); }
    void finish(const FixesRead&) override {}

private:
    const FixVisitor& visit_;
    FixNeeds needs_;
};
}  // namespace

FixesRead for_each_fix(const std::filesystem::path& input, Host& host, const FixVisitor& visit,
                       const Reading& reading, const FixNeeds& needs) {
    Visitor v(visit, needs);
    return read_fixes(input, host, reading, {&v});
}

}  // namespace plenvix
