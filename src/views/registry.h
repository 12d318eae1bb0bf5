#pragma once
// What each kind of view is made of (common/views.h names the views and
// their kinds): the builder of a calculation that reads the log by its own
// rules, or the view of the settled fixes that one reading feeds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/calculation.h"
#include "common/host.h"
#include "fixes/fix_stream.h"
#include "kml/kml_file.h"
#include "nmea/reading.h"
#include "tracks/builders.h"

namespace plenvix {

using KmlBuilder = Built (*)(const std::filesystem::path&, const Calculation&, KML_File&, Host&, const Reading&);

// Whether a calculation is a view of the settled fixes (the report, no
// calculation, is one too: views/stream_views.h makes it beside them).
bool is_fix_view(const Calculation& calc);

// The builder of a calculation with a reading of its own: the line builder
// for every kind that has none (a name typed into a combo box).
KmlBuilder kml_builder(Builder kind);

// What a view of the settled fixes is made with.
struct FixViewPlace {
    // Where a view that writes as the fixes come writes (the document, or a
    // fragment put aside), for the one whose folder is open meanwhile; none
    // for the others, which write once the run opens their folders.
    KML_File* direct;
    Host& host;
    const std::filesystem::path& input;
    const Reading& reading;
    std::filesystem::path scratch_folder;  // for what it puts aside
    // What it may keep in memory of what it puts aside (the rest goes to
    // scratch files).
    std::size_t aside_memory;
};
// The view of `calc`, a view of the settled fixes.
std::unique_ptr<FixView> make_fix_view(const Calculation& calc, const FixViewPlace& place);

}  // namespace plenvix
