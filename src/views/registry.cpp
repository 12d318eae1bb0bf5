/*
 * Finds the code for a calculation's builder kind. Kinds that read the log themselves get a
 * function from kml_builder; views of the settled fixes get an object from make_fix_view. Ask
 * is_fix_view first which way applies: both lookups have a fallback, so a kind sent the wrong way
 * gets the line builder or the laps view, not an error.
 */
#include "views/registry.h"

#include <system_error>
#include <utility>

#include "laps/laps_view.h"
#include "lean/lean.h"
#include "profile/profile_view.h"
#include "summary/summary_view.h"
#include "tracks/detail_view.h"

namespace plenvix {
namespace {

constexpr std::pair<Builder, KmlBuilder> kml_builders[] = {
    {Builder::line, NMEA_to_Line},
    {Builder::acceleration, NMEA_to_Beschleunigungen},
};

}  // namespace

// A kind added here needs its own case in make_fix_view, or it would be made as laps.
bool is_fix_view(const Calculation& calc) {
    switch (calc.builder) {
        case Builder::detail:
        case Builder::summary:
        case Builder::profile:
        case Builder::laps: return true;
        default: return false;
    }
}

KmlBuilder kml_builder(Builder kind) {
    for (const auto& [k, build] : kml_builders) {
        if (k == kind) return build;
    }
    return NMEA_to_Line;  // every name no other builder takes
}

std::unique_ptr<FixView> make_fix_view(const Calculation& calc, const FixViewPlace& p) {
    switch (calc.builder) {
        // This view needs `direct` to be set, since it is dereferenced here.
        case Builder::detail: return std::make_unique<DetailView>(calc.styles, *p.direct, p.host);
        case Builder::summary: return std::make_unique<SummaryView>(p.host, p.input, p.reading);
        case Builder::profile: {
            // Which lean the arrays hold: the detail track's may be another.
            std::string description = "Schräglage aus " + lean_method_text(true);
            return std::make_unique<ProfileView>(p.direct, p.scratch_folder, p.aside_memory, std::move(description),
                                                 p.host, p.input, p.reading);
        }
        default: {
            std::error_code ec;
            // The error_code form doesn't throw: a size that can't be read is passed on as 0.
            const std::uintmax_t bytes = std::filesystem::file_size(p.input, ec);
            return std::make_unique<LapsView>(p.host, p.reading.laps, ec ? 0 : bytes);
        }
    }
}

}  // namespace plenvix
