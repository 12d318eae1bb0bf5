#pragma once
// The report's rows of a log that has positions (good GGA sentences) but no
// settled fixes, because it has no usable RMC sentences: the map and the
// altitude chart of its way, with no speed, no lean and no date.
#include <optional>

#include "fixes/detail_scan.h"
#include "nmea/geometry.h"
#include "report/report_series.h"

namespace plenvix {

class PositionRows {
public:
    // Time of day runs on across midnight; a row's clock is the UTC time of
    // day, which is all a GGA sentence tells.
    ReportRow row(const GgaPosition& p);

private:
    std::uint64_t index_ = 0;
    std::optional<Position> origin_;
    std::optional<FixAngles> previous_;
    double km_ = 0.0;
    std::optional<double> first_s_, last_s_;
    double days_ = 0.0;  // seconds added for the midnights passed
    double seconds_ = 0.0;
};

}  // namespace plenvix
