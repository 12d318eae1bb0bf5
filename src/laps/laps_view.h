#pragma once
// The laps ("Runden") as a view of the settled fixes: the fixes as the lap
// timer takes them, timed once the log has ended through the reading's
// lines (or a line found on a circuit), then drawn: a track per lap, the
// start/finish and sector lines, and a placemark with the lap table.
#include <cstdint>
#include <vector>

#include "common/host.h"
#include "common/lap_lines.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "laps/laps.h"

namespace plenvix {

class LapsView final : public FixView {
public:
    // `log_bytes`: the size of the log.
    LapsView(Host& host, LapLines lines, std::uintmax_t log_bytes);
    FixNeeds needs() const override { return {false, false, false, true}; }
    void fix(const Detail& d, const DerivedFix& f) override;
    void finish(const FixesRead& read) override;
    void write(KML_File& kml) override;
    // No timed lap when none was found.
    const LapTable& table() const { return table_; }
    // The fixes the laps index.
    const std::vector<LapFix>& fixes() const { return fixes_; }

private:
    void write_without_laps(KML_File& kml);
    Host& host_;
    LapLines lines_;
    std::vector<LapFix> fixes_;
    LapTable table_;
};

}  // namespace plenvix
