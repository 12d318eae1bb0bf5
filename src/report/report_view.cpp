/*
 * Collects rows from the settled fixes as they are read and builds the page's HTML once the
 * reading ends. Each fix becomes a row, passes through the motion step, which hands rows back when
 * they are ready, and then enters the bounded series and, where laps are wanted, the lap motion.
 * GGA positions fill a second series that is used only if no settled fix ever comes. The finish
 * call drains the motion step first, then gathers summary, rows, marks and laps into one page, so
 * the HTML is empty before it.
 */
#include "report/report_view.h"

#include <cmath>
#include <optional>
#include <string>

#include "report/report_laps.h"
#include "report/report_page.h"
#include "summary/trip_summary_texts.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

std::string with_decimals(double v, int decimals, std::string_view unit) {
    std::string out;
    append_fixed(out, v, decimals);
    out.append(" ").append(unit);
    return out;
}

// The array refers into `max` rather than copying it, so it must not outlive this call. An extreme
// without a position gets no mark.
void mark_extremes(const std::optional<Maxima>& max, const Position& origin, std::vector<ReportMark>& marks) {
    if (!max) return;
    const struct {
        const Extreme& e;
        const char* kind;
        std::string label;
    } extremes[] = {
        {max->speed, "speed", "Höchstgeschwindigkeit: " + with_decimals(max->speed.value, 2, "km/h")},
        {max->lowest, "lowest", "Tiefster Punkt: " + with_decimals(max->lowest.value, 1, "m")},
        {max->highest, "highest", "Höchster Punkt: " + with_decimals(max->highest.value, 1, "m")},
    };
    for (const auto& x : extremes) {
        if (!x.e.where) continue;
        const auto [east, north] = local_metres(origin, *x.e.where);
        marks.push_back({x.kind, x.label, east, north});
    }
}

// The lowest and highest of the rows' altitudes (the rows keep both exactly).
void mark_altitudes(const std::vector<ReportRow>& rows, std::vector<ReportMark>& marks) {
    // Both pointers are set by the first row with an altitude, so testing `low` alone covers both.
    // Strict comparisons keep the earliest of equal rows. Rows at 210.0 and 210.0 give no marks,
    // since neither would say anything; 210.0 and 214.5 give two.
    const ReportRow *low = nullptr, *high = nullptr;
    for (const ReportRow& r : rows) {
        if (!r.altitude) continue;
        if (!low || *r.altitude < *low->altitude) low = &r;
        if (!high || *r.altitude > *high->altitude) high = &r;
    }
    if (!low || *low->altitude == *high->altitude) return;
    marks.push_back({"lowest", "Tiefster Punkt: " + with_decimals(*low->altitude, 1, "m"), low->x, low->y});
    marks.push_back({"highest", "Höchster Punkt: " + with_decimals(*high->altitude, 1, "m"), high->x, high->y});
}

}  // namespace

// A given summary or laps view is only pointed to, so it must outlive this one. The setting names
// are copied in the initialiser list, before the body moves `reading` into the own summary.
ReportView::ReportView(std::string log_name, const SummaryView* summary, const LapsView* laps, Host& host,
                       std::filesystem::path input, Reading reading)
    : log_name_(std::move(log_name)), setting_names_(reading.setting_names), summary_view_(summary), laps_(laps) {
    if (!summary) own_summary_.emplace(host, std::move(input), std::move(reading));
}

// The clip bits are set before the row enters the series, so that the kept rows carry them.
// Counting happens here because the series drops rows: the counts cover every fix, and one fix can
// raise more than one.
void ReportView::take(const RowMotion::Ready& r) {
    ReportRow row = r.row;
    row.clip = clip_of(row);
    if (row.clip & clip_g) ++clipped_.g;
    if (row.clip & clip_lean) ++clipped_.lean;
    if (row.clip & clip_speed) ++clipped_.speed;
    series_.add(row);
    // Both lists grow together, so an index names the same fix in each.
    if (laps_ && r.timed) {
        lap_motion_.glat.push_back(static_cast<float>(row.glat));
        lap_motion_.glon.push_back(static_cast<float>(row.glon));
    }
}

FixNeeds ReportView::needs() const {
    FixNeeds n = FixView::needs();
    n.gga_positions = true;
    return n;
}

void ReportView::gga_position(const GgaPosition& p) {
    if (fixes_seen_) return;
    if (!positions_origin_) positions_origin_ = p.where;
    positions_.add(position_rows_.row(p));
}

void ReportView::fix(const Detail& d, const DerivedFix& f) {
    // The first settled fix drops the positions gathered so far, and `gga_position` ignores later
    // ones.
    if (!fixes_seen_) {
        fixes_seen_ = true;
        positions_ = ReportSeries();
    }
    // The same first fix is the zero point of the rows' x and y, so marks projected from it land
    // on the drawn track.
    if (!origin_) origin_ = Position{d.North, d.East};
    const std::optional<double> at = instant_seconds(f);
    if (at && !first_t_) first_t_ = at;
    // One fix may make no row ready or several; clearing the list after taking them keeps a row
    // from being counted twice.
    motion_.add(rows_.row(d, f), at, ready_);
    for (const RowMotion::Ready& r : ready_) take(r);
    ready_.clear();
    if (own_summary_) own_summary_->fix(d, f);
}

void ReportView::finish(const FixesRead& read) {
    // The rows still held back must reach the series and the lap motion before either is read
    // below.
    motion_.finish(ready_);
    for (const RowMotion::Ready& r : ready_) take(r);
    ready_.clear();
    if (own_summary_) own_summary_->finish(read);
    ReportPage page;
    page.log_name = log_name_;
    page.setting_names = setting_names_;
    page.summary = (own_summary_ ? *own_summary_ : *summary_view_).summary();
    page.rows = series_.rows();
    page.clipped = clipped_;
    if (origin_) page.origin = *origin_;
    if (origin_ && !page.rows.empty()) {
        page.marks.push_back({"start", "Start", 0.0, 0.0});
        page.marks.push_back({"end", "Ende", page.rows.back().x, page.rows.back().y});
        // The pauses Statistik counts, for the time they stood; the track's
        // pause marker runs to the last slow fix in its box, across any
        // riding away and back, and names its own time.
        for (const PauseEntry& p : page.summary.shown_pauses) {
            // With 300.4 s stood and a marker of 300 s the label stays short; with a marker of 420
            // s it names both times.
            const auto [east, north] = local_metres(*origin_, p.Koordinaten);
            std::string label = "Pause: " + duration_text(p.stood_s) + " gestanden";
            if (std::llround(p.stood_s) != p.Anzahl) label += " (Pausenmarke: " + Sek_nach_HMS(p.Anzahl) + ")";
            page.marks.push_back({"pause", std::move(label), east, north});
        }
        mark_extremes(read.Max, *origin_, page.marks);
    }
    // The origin is set together with the first position row, so `back()` has a row here.
    if (!fixes_seen_ && positions_origin_) {
        // No settled fix, but positions: their map and altitudes.
        page.positions_only = read.rmc_seen ? PositionsOnly::no_usable_rmc : PositionsOnly::no_rmc;
        page.origin = *positions_origin_;
        page.rows = positions_.rows();
        page.marks.push_back({"start", "Start", 0.0, 0.0});
        page.marks.push_back({"end", "Ende", page.rows.back().x, page.rows.back().y});
        mark_altitudes(page.rows, page.marks);
    }
    if (laps_)
        page.sections.push_back(laps_section(laps_->table(), laps_->fixes(), lap_motion_,
                                             LapPlace{origin_.value_or(Position{0, 0}), first_t_.value_or(0.0)}));
    html_ = report_html(page);
}

}  // namespace plenvix
