// Each view of the settled fixes alone on a reading of its own.
#include "common/host.h"
#include "laps/laps_view.h"
#include "lean/lean.h"
#include "profile/profile_view.h"
#include "summary/summary_view.h"
#include "tracks/detail_view.h"
#include "views/builders.h"

namespace plenvix {
namespace {

// The reading is over when this returns, so a caller can take what its view gathered straight
// afterwards. Only the reading and the lean result go into Built here; the summary and the lap
// table are left to the callers whose views have them.
Built read_into(FixView& view, const std::filesystem::path& input, Host& host, const Reading& reading) {
    FixesRead read = read_fixes(input, host, reading, {&view});
    Built built;
    built.reading = std::move(read.reading);
    built.lean = read.lean;
    return built;
}

}  // namespace

Built NMEA_to_Detail(const std::filesystem::path& input, const Calculation& calc, KML_File& kml, Host& host,
                     const Reading& reading) {
    DetailView view(calc.styles, kml, host);
    return read_into(view, input, host, reading);
}

Built NMEA_to_Statistik(const std::filesystem::path& input, const Calculation&, KML_File& kml, Host& host,
                        const Reading& reading) {
    SummaryView view(&kml, host, input, reading);
    Built built = read_into(view, input, host, reading);
    built.summary = view.summary();
    return built;
}

Built NMEA_to_Profil(const std::filesystem::path& input, const Calculation&, KML_File& kml, Host& host,
                     const Reading& reading) {
    std::filesystem::path folder = kml.filepath().parent_path();
    // A bare file name has no parent: "t.kml" gives an empty path, which becomes ".", while
    // "out/t.kml" gives "out".
    if (folder.empty()) folder = ".";
    ProfileView view(kml, folder,
                     "Schräglage aus " + lean_method_text(reading.precise_lean, host.setting_name(Setting::precise_lean)),
                     host, input, reading);
    return read_into(view, input, host, reading);
}

Built NMEA_to_Runden(const std::filesystem::path& input, const Calculation&, KML_File& kml, Host& host,
                     const Reading& reading) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(input, ec);
    // With an error code file_size does not throw. On failure it returns the largest uintmax_t, so
    // the view is given 0 instead of that.
    LapsView view(kml, host, reading.laps, ec ? 0 : bytes);
    Built built = read_into(view, input, host, reading);
    built.laps = view.table();
    return built;
}

}  // namespace plenvix
