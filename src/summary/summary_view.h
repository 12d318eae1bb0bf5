#pragma once
// The trip summary ("Statistik") as a view of the settled fixes: summed up
// fix by fix, then one placemark at the start of the ride whose description
// is the summary's table; the summary itself goes on to the log, a CSV file
// and the report.
#include <filesystem>
#include <optional>

#include "common/host.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "nmea/reading.h"
#include "summary/summary_builder.h"

namespace plenvix {

class SummaryView final : public FixView {
public:
    // `input` may be read again to learn whether a log without fixes holds
    // RMC sentences of other talkers.
    SummaryView(Host& host, std::filesystem::path input, Reading reading);
    void fix(const Detail& d, const DerivedFix& f) override { builder_.add(d, f); }
    void finish(const FixesRead& read) override;
    void write(KML_File& kml) override;
    const TripSummary& summary() const { return *summary_; }

private:
    Host& host_;
    std::filesystem::path input_;
    Reading reading_;
    SummaryBuilder builder_;
    std::optional<TripSummary> summary_;
};

// The summary of a log, read once, and what the reading took from it.
struct Summarized {
    TripSummary summary;
    ReadingReport reading;
    std::optional<LeanCount> lean;
};
Summarized summarize(const std::filesystem::path& input, Host& host, const Reading& reading = {});

}  // namespace plenvix
