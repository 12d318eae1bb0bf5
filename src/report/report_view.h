#pragma once
// The ride report as a view of the settled fixes: the page's series and,
// where the run has no Statistik, a summary of its own (whose pauses the map
// marks), all from the one reading; the laps are those of the run's Runden.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "fixes/fix_stream.h"
#include "laps/laps_view.h"
#include "nmea/reading.h"
#include "report/report_laps.h"
#include "report/report_motion.h"
#include "report/report_page.h"
#include "report/report_positions.h"
#include "report/report_series.h"
#include "summary/summary_view.h"
#include "fixes/pauses.h"

namespace plenvix {

class ReportView final : public FixView {
public:
    // `summary` and `laps`: the run's views of the same reading, finished
    // before this one, or none.
    ReportView(std::string log_name, const SummaryView* summary, const LapsView* laps, Host& host,
               std::filesystem::path input, Reading reading);
    // Besides the default values: the positions of the good GGA sentences,
    // which draw the page of a log without settled fixes.
    FixNeeds needs() const override;
    void gga_position(const GgaPosition& p) override;
    void fix(const Detail& d, const DerivedFix& f) override;
    void finish(const FixesRead& read) override;
    // The page, once finished.
    const std::string& html() const { return html_; }

private:
    std::string log_name_;
    SettingNames setting_names_;
    const SummaryView* summary_view_;
    const LapsView* laps_;
    std::optional<SummaryView> own_summary_;
    void take(const RowMotion::Ready& r);

    ReportSeries series_;
    ReportRows rows_;
    RowMotion motion_;
    std::vector<RowMotion::Ready> ready_;
    ClippedFixes clipped_;
    LapMotion lap_motion_;  // of the fixes the lap timer takes
    std::optional<double> first_t_;
    std::optional<Position> origin_;
    // The GGA sentences' positions, as long as no settled fix has come.
    bool fixes_seen_ = false;
    PositionRows position_rows_;
    ReportSeries positions_;
    std::optional<Position> positions_origin_;
    std::string html_;
};

}  // namespace plenvix
