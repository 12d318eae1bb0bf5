#include "report/report_series.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "nmea/geometry.h"
#include "tracks/detail_colours.h"

namespace plenvix {
namespace {

// Positions closer than this say nothing about the way the path turns.
constexpr double turn_step_m = 5.0;

// The charted values of a row; an unknown altitude is never an extreme.
std::optional<double> charted(const ReportRow& r, std::size_t k) {
    switch (k) {
        case 0: return r.kmh;
        case 1: return r.altitude;
        case 2: return r.lean;
        case 3: return r.g;
        case 4: return r.glat;
        default: return r.glon;
    }
}

}  // namespace

std::pair<double, double> local_metres(const Position& origin, const Position& p) {
    const double k = round_metres_per_degree;
    return {(p.east - origin.east) * std::cos(origin.north * pi / 180) * k, (p.north - origin.north) * k};
}

void ReportSeries::Column::take(const ReportRow& row) {
    last = row;
    for (std::size_t k = 0; k < charted_values; ++k) {
        const std::optional<double> v = charted(row, k);
        if (!v) continue;
        if (!low[k] || *v < *charted(*low[k], k)) low[k] = row;
        if (!high[k] || *v > *charted(*high[k], k)) high[k] = row;
    }
}

void ReportSeries::Column::take(const Column& later) {
    last = later.last;
    // Strictly lower or higher only: the earlier of equal extremes stays.
    for (std::size_t k = 0; k < charted_values; ++k) {
        if (later.low[k] && (!low[k] || *charted(*later.low[k], k) < *charted(*low[k], k))) low[k] = later.low[k];
        if (later.high[k] && (!high[k] || *charted(*later.high[k], k) > *charted(*high[k], k))) high[k] = later.high[k];
    }
}

void ReportSeries::merge_pairs() {
    std::vector<Column> merged;
    merged.reserve(kept_.size() / 2 + 1);
    for (std::size_t i = 0; i < kept_.size(); i += 2) {
        merged.push_back(std::move(kept_[i]));
        if (i + 1 < kept_.size()) merged.back().take(kept_[i + 1]);
    }
    kept_ = std::move(merged);
    span_ *= 2;
}

void ReportSeries::add(const ReportRow& row) {
    if (fixes_ == kept_.size() * span_) {
        // A new column; merging pairs leaves the same count of fixes in
        // half the columns, so a new one is still due.
        if (kept_.size() == 2 * columns_) merge_pairs();
        Column c{row, row, {}, {}};
        c.take(row);
        kept_.push_back(std::move(c));
    } else {
        kept_.back().take(row);
    }
    ++fixes_;
}

std::vector<ReportRow> ReportSeries::rows() const {
    std::vector<ReportRow> out;
    for (const Column& c : kept_) {
        std::vector<const ReportRow*> kept = {&c.first, &c.last};
        for (std::size_t k = 0; k < charted_values; ++k) {
            if (c.low[k]) kept.push_back(&*c.low[k]);
            if (c.high[k]) kept.push_back(&*c.high[k]);
        }
        std::sort(kept.begin(), kept.end(), [](const ReportRow* a, const ReportRow* b) { return a->index < b->index; });
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i == 0 || kept[i]->index != kept[i - 1]->index) out.push_back(*kept[i]);
        }
    }
    return out;
}

std::uint8_t clip_of(const ReportRow& r) {
    std::uint8_t out = r.clip & clip_speed;
    if (r.g > clip_above_g || std::fabs(r.glat) > clip_above_g || std::fabs(r.glon) > clip_above_g) out |= clip_g;
    if (std::fabs(r.lean) > clip_above_deg) out |= clip_lean;
    return out;
}

int TurnSide::side(double x, double y) {
    if (b_ && std::hypot(x - b_->first, y - b_->second) < turn_step_m) return side_;
    if (a_ && b_) {
        // The cross product of the two steps: positive turns left (x east, y north).
        const double cross = (b_->first - a_->first) * (y - b_->second) - (b_->second - a_->second) * (x - b_->first);
        if (cross != 0) side_ = cross > 0 ? -1 : 1;
    }
    a_ = b_;
    b_ = std::pair{x, y};
    return side_;
}

ReportRow ReportRows::row(const Detail& d, const DerivedFix& f) {
    const Position here{d.North, d.East};
    if (!origin_) origin_ = here;
    const auto [x, y] = local_metres(*origin_, here);
    if (const std::optional<double> at_s = instant_seconds(f)) {
        const double at = *at_s;
        if (!first_instant_) first_instant_ = at;
        seconds_ = std::max(seconds_, at - *first_instant_);
    }
    ReportRow r;
    r.index = index_++;
    r.km = f.way_km;
    r.seconds = seconds_;
    r.kmh = d.KMh;
    if (f.texts.kind == AltitudeKind::number) r.altitude = d.Hoehe;
    const int side = f.view_from_course ? (f.view_lateral < 0 ? -1 : 1) : turns_.side(x, y);
    r.lean = f.view_lean.Schraeglage == 0 ? 0.0 : side * f.view_lean.Schraeglage;
    r.g = f.view_lean.Kraft_gesamt;
    // The lean estimator's lateral acceleration; from a radius it has no
    // side but its total G, of which gravity is the vertical part.
    r.glat = f.view_from_course ? f.view_lateral / gravity
                                : side * std::sqrt(std::max(0.0, r.g * r.g - 1.0));
    r.glon = 0;
    r.clip = 0;
    r.x = x;
    r.y = y;
    r.colour = detail_colour_slot(speed_colour_index(d.KMh));
    r.clock_len = 0;
    if (f.local) {
        const std::string_view time(f.local->time);
        if (time.size() + 2 <= sizeof r.clock_text) {
            time.copy(r.clock_text, time.size());
            r.clock_text[time.size()] = '.';
            r.clock_text[time.size() + 1] = f.Zeit_us.empty() ? '0' : f.Zeit_us[0];
            r.clock_len = static_cast<std::uint8_t>(time.size() + 2);
        }
    }
    return r;
}

}  // namespace plenvix
