// The ride report: one reading of the settled fixes feeds the page's series,
// the map's pauses and, unless the run's Statistik has made it, the summary.
#include <optional>
#include <string>

#include "platform/text_file.h"
#include "text/number_text.h"
#include "views/builders.h"
#include "tracks/detail_pauses.h"
#include "laps/lap_fixes.h"
#include "lean/lean.h"
#include "report/report_laps.h"
#include "report/report_page.h"

namespace plenvix {
namespace {

std::string with_decimals(double v, int decimals, std::string_view unit) {
    std::string out;
    append_fixed(out, v, decimals);
    out.append(" ").append(unit);
    return out;
}

// Adds a mark for each extreme that has a place, in metres from `origin`; an extreme without one
// is skipped.
void mark_extremes(const std::optional<Maxima>& max, const Position& origin, std::vector<ReportMark>& marks) {
    if (!max) return;
    const struct {
        // A reference into `max`, which therefore has to outlive the array.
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

}  // namespace

// A null `summary` is made here from the same reading, and null `laps` leave out the lap section.
// The fixes are read once, the page is put together from what they left, and the file is written
// last.
Built NMEA_to_Bericht(const std::filesystem::path& log, const std::filesystem::path& output, Host& host,
                      const Reading& reading, const TripSummary* summary, const LapTable* laps) {
    ReportSeries series;
    ReportRows rows(reading.precise_lean);
    PauseTracker pauses;
    SummaryBuilder summing;
    std::optional<Position> origin;
    std::vector<LapFix> lap_fixes;  // as the lap timer took them: its laps index these
    FixesRead read = for_each_fix(log, host, [&](const Detail& d, const DerivedFix& f) {
        // The first fix is the zero point of the map: the start mark stands at 0, 0, and pauses
        // and extremes are measured from here. Position takes north before east.
        if (!origin) origin = Position{d.North, d.East};
        series.add(rows.row(d, f));
        pauses.track(d.KMh, d.North, d.East, f.GMT_time);
        if (!summary) summing.add(d, f);
        if (laps) add_lap_fix(lap_fixes, d, f);
    }, reading);
    // Belongs after the last fix and before the pauses are read for the marks.
    pauses.finish();

    ReportPage page;
    page.log_name = log.filename().u8string();
    page.setting_names = reading.setting_names;
    // finish_summary is given `read` whole, so this has to come before read.reading is moved into
    // the result below.
    page.summary = summary ? *summary : finish_summary(summing, read, log, host, reading);
    page.rows = series.rows();
    // The end mark reads the last row, which an empty list doesn't have. Its x and y must be
    // measured from the same origin as the other marks, or it would be out of place among them.
    if (origin && !page.rows.empty()) {
        page.marks.push_back({"start", "Start", 0.0, 0.0});
        page.marks.push_back({"end", "Ende", page.rows.back().x, page.rows.back().y});
        for (const PauseEntry& p : pauses.pauses()) {
            if (!shown_pause(p)) continue;
            const auto [east, north] = local_metres(*origin, p.Koordinaten);
            page.marks.push_back({"pause", "Pause: " + Sek_nach_HMS(p.Anzahl), east, north});
        }
        mark_extremes(read.Max, *origin, page.marks);
    }
    if (laps) page.sections.push_back(laps_section(*laps, lap_fixes));
    // The page is complete in memory before the output is opened, so a reading that fails doesn't
    // touch the file.
    const std::string html = report_html(page);
    host.pump();

    TextFile file(output, TextFile::Mode::create);
    file.write(html);
    file.close();
    Built built;
    built.reading = std::move(read.reading);
    built.lean = read.lean;
    built.document = output.u8string();
    return built;
}

}  // namespace plenvix
