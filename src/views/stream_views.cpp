#include "views/stream_views.h"

#include "common/failure.h"
#include "laps/laps_view.h"
#include "lean/lean.h"
#include "platform/spool_copy.h"
#include "profile/profile_view.h"
#include "report/report_view.h"
#include "summary/summary_view.h"
#include "tracks/detail_view.h"

namespace plenvix {
namespace {
// What a view puts aside goes straight into a scratch file (which the
// system keeps in its cache): beside the records the detail track keeps, a
// spool's memory (huge pages) would count.
constexpr std::size_t aside_memory = 0;
}  // namespace

bool is_fix_view(const Calculation& calc) {
    switch (calc.builder) {
        case Builder::detail:
        case Builder::summary:
        case Builder::profile:
        case Builder::laps: return true;
        default: return false;
    }
}

// A view of a calculation, and where it writes: the document, or a
// fragment put aside.
struct StreamViews::Slot {
    std::size_t calc;
    Calculation calculation;
    std::unique_ptr<Spool> aside;
    std::unique_ptr<KML_File> fragment;
    std::unique_ptr<FixView> view;
};

StreamViews::StreamViews(std::filesystem::path input, const std::vector<Calculation>& calcs, Host& host,
                         Reading reading, bool report)
    : input_(std::move(input)), host_(host), reading_(std::move(reading)), report_(report) {
    for (std::size_t k = 0; k < calcs.size(); ++k) {
        if (is_fix_view(calcs[k])) slots_.push_back(Slot{k, calcs[k], nullptr, nullptr, nullptr});
    }
}

StreamViews::~StreamViews() = default;

void StreamViews::write_folder(std::size_t k, KML_File& kml, const std::filesystem::path& scratch_folder) {
    for (const Slot& s : slots_) {
        if (s.calc != k) continue;
        if (!read_) {
            read_all(&s, &kml, scratch_folder);
        } else if (s.aside) {
            copy_spool(*s.aside, host_, [&kml](std::string_view b) { kml.paste(b); });
        }
        return;
    }
}

void StreamViews::read_remaining() {
    if (!read_ && report_) read_all(nullptr, nullptr, {});
}

void StreamViews::read_all(const Slot* direct, KML_File* kml, const std::filesystem::path& scratch_folder) {
    // How the lean was found, in the host's words, for the views that say it.
    const std::string lean_method = lean_method_text(reading_.precise_lean, host_.setting_name(Setting::precise_lean));
    std::vector<FixView*> views;
    const SummaryView* summary = nullptr;
    const LapsView* laps = nullptr;
    for (Slot& s : slots_) {
        KML_File* target = kml;
        if (&s != direct) {
            s.aside = std::make_unique<Spool>(scratch_folder, aside_memory);
            Spool* spool = s.aside.get();
            s.fragment = std::make_unique<KML_File>([spool, scratch_folder](std::string_view bytes) {
                if (!spool->append(bytes.data(), bytes.size())) {
                    throw Failure("no room for a scratch file in " + scratch_folder.u8string());
                }
            });
            target = s.fragment.get();
        }
        switch (s.calculation.builder) {
            case Builder::detail:
                s.view = std::make_unique<DetailView>(s.calculation.styles, *target, host_);
                break;
            case Builder::summary: {
                auto v = std::make_unique<SummaryView>(target, host_, input_, reading_);
                summary = v.get();
                s.view = std::move(v);
                break;
            }
            case Builder::profile:
                s.view = std::make_unique<ProfileView>(*target, scratch_folder, "Schräglage aus " + lean_method,
                                                       host_, input_, reading_);
                break;
            default: {
                std::error_code ec;
                const std::uintmax_t bytes = std::filesystem::file_size(input_, ec);
                auto v = std::make_unique<LapsView>(*target, host_, reading_.laps, ec ? 0 : bytes);
                laps = v.get();
                s.view = std::move(v);
                break;
            }
        }
        views.push_back(s.view.get());
    }
    if (report_) {
        report_view_ = std::make_unique<ReportView>(input_.filename().u8string(), lean_method, summary, laps, host_,
                                                    input_, reading_);
        views.push_back(report_view_.get());
    }
    read_ = read_fixes(input_, host_, reading_, views);
    for (Slot& s : slots_) s.fragment.reset();  // every byte is aside
}

std::optional<TripSummary> StreamViews::summary() const {
    std::optional<TripSummary> out;
    for (const Slot& s : slots_) {
        if (s.calculation.builder == Builder::summary) out = static_cast<const SummaryView&>(*s.view).summary();
    }
    return out;
}

std::optional<LapTable> StreamViews::laps() const {
    std::optional<LapTable> out;
    for (const Slot& s : slots_) {
        if (s.calculation.builder == Builder::laps) out = static_cast<const LapsView&>(*s.view).table();
    }
    return out;
}

const std::string* StreamViews::report_html() const { return report_view_ ? &report_view_->html() : nullptr; }

}  // namespace plenvix
