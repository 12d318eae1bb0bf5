#pragma once
// The detail track as a view of the settled fixes: the detail line drawn
// from the records as the scan adds them, then a placemark per fix, the
// pause markers and the three extremes.
#include <string>

#include "common/calculation.h"
#include "common/host.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "tracks/detail_line.h"
#include "fixes/pauses.h"
#include "tracks/detail_markers.h"
#include "tracks/detail_placemarks.h"

namespace plenvix {

class DetailView final : public FixView {
public:
    // Writes into the folder open in `kml`.
    DetailView(const DetailStyles& styles, KML_File& kml, Host& host);
    bool draws_records() const override { return true; }
    FixNeeds needs() const override { return {true, false, true}; }
    void records_added(const DetailScan& scan) override;
    void fix(const Detail& d, const DerivedFix& f) override;
    void finish(const FixesRead& read) override;

private:
    void open_line();
    void close_line();  // and opens the placemarks' folder

    DetailStyles styles_;
    KML_File& kml_;
    Host& host_;
    DetailLine line_;
    std::string tuples_;  // written in blocks, not one call per tuple
    enum class Stage { before, line, placemarks } stage_ = Stage::before;
    FixPlacemarks placemarks_;
    PauseTracker pauses_;
    bool any_fix_ = false;
};

}  // namespace plenvix
