/*
 * Feeds the fix views a run chose from a single reading of the log, then hands out their folders
 * one at a time. The first write_folder() call for such a view starts the reading: read_all()
 * makes every slot's view, gives the one asked for the open document and sends the other detail
 * tracks into spools. Later calls paste the spool, if there is one, and let the view write the
 * rest. Where no such folder is opened, read_remaining() reads for the report alone. A filled
 * read_ marks the reading as done.
 */
#include "views/stream_views.h"

#include <algorithm>

#include "common/failure.h"
#include "laps/laps_view.h"
#include "platform/spool_copy.h"
#include "report/report_view.h"
#include "summary/summary_view.h"
#include "views/registry.h"

namespace plenvix {
namespace {
// What a view puts aside: beside the records the detail track keeps, straight
// into a scratch file (which the system keeps in its cache), since a spool's
// memory comes in huge pages; otherwise a spool's memory first.
std::size_t aside_memory(bool beside_records) { return beside_records ? 0 : Spool::default_memory_limit; }
}  // namespace

// A view of a calculation, and where it writes: the document, or a
// fragment put aside.
struct StreamViews::Slot {
    std::size_t calc;
    Calculation calculation;
    // Members are destroyed from the last to the first: the view, then the fragment it writes to,
    // then the spool that the fragment's sink points at.
    std::unique_ptr<Spool> aside;
    std::unique_ptr<KML_File> fragment;
    std::unique_ptr<FixView> view;
};

StreamViews::StreamViews(std::filesystem::path input, const std::vector<Calculation>& calcs, Host& host,
                         Reading reading, bool report)
    : input_(std::move(input)), host_(host), reading_(std::move(reading)), report_(report) {
    for (std::size_t k = 0; k < calcs.size(); ++k) {
        // The index in calcs is kept as the slot's key. Other calculations get no slot, so
        // write_folder() does nothing for them.
        if (is_fix_view(calcs[k])) slots_.push_back(Slot{k, calcs[k], nullptr, nullptr, nullptr});
    }
}

// Defined here because the unique_ptr and vector members need Slot and ReportView as complete
// types.
StreamViews::~StreamViews() = default;

void StreamViews::write_folder(std::size_t k, KML_File& kml, const std::filesystem::path& scratch_folder) {
    for (const Slot& s : slots_) {
        if (s.calc != k) continue;
        if (!read_) read_all(&s, &kml, scratch_folder);
        if (s.aside) copy_spool(*s.aside, host_, [&kml](std::string_view b) { kml.paste(b); });
        s.view->write(kml);
        return;
    }
}

void StreamViews::read_remaining() {
    if (!read_ && report_) read_all(nullptr, nullptr, {});
}

void StreamViews::read_all(const Slot* direct, KML_File* kml, const std::filesystem::path& scratch_folder) {
    const bool records = std::any_of(slots_.begin(), slots_.end(),
                                     [](const Slot& s) { return s.calculation.builder == Builder::detail; });
    std::vector<FixView*> views;
    const SummaryView* summary = nullptr;
    const LapsView* laps = nullptr;
    for (Slot& s : slots_) {
        // The slot is told by its address, which holds because slots_ does not grow after the
        // constructor.
        KML_File* target = &s == direct ? kml : nullptr;
        // A detail track whose folder is not the first writes its placemarks
        // aside as they come.
        if (!target && s.calculation.builder == Builder::detail) {
            s.aside = std::make_unique<Spool>(scratch_folder, aside_memory(records));
            Spool* spool = s.aside.get();
            s.fragment = std::make_unique<KML_File>([spool, scratch_folder](std::string_view bytes) {
                if (!spool->append(bytes.data(), bytes.size())) {
                    throw Failure("no room for a scratch file in " + scratch_folder.u8string());
                }
            });
            target = s.fragment.get();
        }
        s.view = make_fix_view(s.calculation,
                               FixViewPlace{target, host_, input_, reading_, scratch_folder, aside_memory(records)});
        if (s.calculation.builder == Builder::summary) summary = static_cast<const SummaryView*>(s.view.get());
        if (s.calculation.builder == Builder::laps) laps = static_cast<const LapsView*>(s.view.get());
        views.push_back(s.view.get());
    }
    if (report_) {
        // Made after the loop, since it takes the summary and laps views; either pointer stays
        // null when the run did not choose that view.
        report_view_ = std::make_unique<ReportView>(input_.filename().u8string(), summary, laps, host_, input_,
                                                    reading_);
        views.push_back(report_view_.get());
    }
    read_ = read_fixes(input_, host_, reading_, views);
    for (Slot& s : slots_) s.fragment.reset();  // every byte is aside
}

std::optional<TripSummary> StreamViews::summary() const {
    // Ask only after the reading: until then a slot's view is null. The builder kind stands for
    // the view's type, so the cast is unchecked.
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
