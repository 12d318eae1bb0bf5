#pragma once
// The profile track ("Profil"): a gx:Track of the settled fixes with their
// speed, lean angle, total G and HDOP, for Google Earth's elevation profile
// and time slider. Each fix stands at its exact instant.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "nmea/reading.h"
#include "platform/spool.h"

namespace plenvix {

// The head of a document that holds a profile track: its Schema.
DocumentHead profile_head();

// A fix takes part when it has a time to stand at and an altitude to draw,
// and its time runs on from the fix before it in the track (a viewer's time
// slider takes the times in order): the same fixes in every reading.
class ProfileFixes {
public:
    // `when` gets its time, with as many decimals as the log wrote (up to
    // milliseconds, none for a whole second).
    bool take(const DerivedFix& f, std::string& when);

private:
    std::optional<std::int64_t> last_ms_;
    std::optional<std::int64_t> day_;  // of date_, in days since 1970
    std::string date_;
    bool date_ok_ = false;  // the day has a year the format can write
};

// The HDOP's value text of the fixes, made once per text set of the records.
class HdopText {
public:
    std::string_view of(const DerivedFix& f);  // every fix, in order

private:
    std::string text_;
};

class ProfileView final : public FixView {
public:
    // `direct`: the document, whose folder for the track is open while the
    // fixes come, or none: then the times wait too. `scratch_folder` takes
    // the spools' scratch files, each part keeping up to `part_memory` bytes
    // in memory. `input` and `reading` serve a part that its spool couldn't
    // keep (no room for a scratch file): it reads the log again.
    ProfileView(KML_File* direct, const std::filesystem::path& scratch_folder, std::size_t part_memory,
                std::string description, Host& host, std::filesystem::path input, Reading reading);
    FixNeeds needs() const override { return {false, false, false, true}; }
    void fix(const Detail& d, const DerivedFix& f) override;
    void finish(const FixesRead& read) override;
    void write(KML_File& kml) override;

private:
    // A part's elements waiting for the parts before it.
    struct Aside {
        std::unique_ptr<Spool> spool;
        std::string pending;
        void put_pending();
    };
    void add(const Detail& d, const DerivedFix& f, std::string_view hdop);
    void open_track(KML_File& kml);
    void put_whens();
    void read_part(std::size_t part, KML_File& kml);

    KML_File* direct_;
    std::unique_ptr<Spool> whens_aside_;  // without a direct document
    std::string description_;
    Host& host_;
    std::filesystem::path input_;
    Reading reading_;
    std::vector<Aside> aside_;
    ProfileFixes fixes_;
    HdopText hdop_;
    bool opened_ = false;
    std::string whens_, when_;
};

}  // namespace plenvix
