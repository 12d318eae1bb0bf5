#pragma once
// The views of the settled fixes that a run chose for one log (the detail
// track, Statistik, Profil, Runden, the report), fed by one reading. The
// first of them in the document writes into its folder as the fixes come;
// the others put their folders' content aside until the run opens them.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/calculation.h"
#include "common/host.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "laps/laps.h"
#include "nmea/reading.h"
#include "platform/spool.h"
#include "summary/trip_summary.h"

namespace plenvix {

class LapsView;
class ReportView;
class SummaryView;

class StreamViews {
public:
    // `report`: the page is made from the same reading too.
    StreamViews(std::filesystem::path input, const std::vector<Calculation>& calcs, Host& host, Reading reading,
                bool report);
    ~StreamViews();

    // Whether anything reads the fixes.
    bool any() const { return !slots_.empty() || report_; }
    // The content of calcs[k]'s folder, open in `kml`: the one reading at
    // the first view, what a later one put aside. `scratch_folder` takes
    // what is put aside beyond memory.
    void write_folder(std::size_t k, KML_File& kml, const std::filesystem::path& scratch_folder);
    // Without a view in a document (GPX alone, only line tracks): the
    // reading for the report alone, when there is one; nothing otherwise.
    void read_remaining();

    // After the reading:
    bool read_done() const { return read_.has_value(); }
    const FixesRead& read() const { return *read_; }
    std::optional<TripSummary> summary() const;  // the last Statistik's
    std::optional<LapTable> laps() const;        // the last Runden's
    const std::string* report_html() const;      // the report's page

private:
    struct Slot;
    void read_all(const Slot* direct, KML_File* kml, const std::filesystem::path& scratch_folder);

    std::filesystem::path input_;
    Host& host_;
    Reading reading_;
    bool report_;
    std::vector<Slot> slots_;
    std::unique_ptr<ReportView> report_view_;
    std::optional<FixesRead> read_;
};

}  // namespace plenvix
