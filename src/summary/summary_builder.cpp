#include "summary/summary_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace plenvix {
namespace {

// The fraction digits of a time text as a fraction of a second.
LocalMoment moment_of(const LocalTexts& local, std::string_view Zeit_us) {
    LocalMoment m;
    m.date.assign(local.date, std::strlen(local.date));
    m.time.assign(local.time, std::strlen(local.time)).append(".").append(Zeit_us);
    return m;
}

std::optional<LocalMoment> moment_of(const DerivedFix& fix) {
    if (!fix.local) return std::nullopt;
    return moment_of(*fix.local, fix.Zeit_us);
}

}  // namespace

void ClimbCounter::add(double altitude) {
    if (!anchor_) {
        anchor_ = altitude;
        extreme_ = altitude;
        return;
    }
    if (trend_ == 0) {
        // Until the first swing the direction is open: anchor_ and extreme_
        // hold the lowest and the highest altitude so far, and the swing
        // starts at whichever the altitude has left by the hysteresis.
        const double low = std::min(*anchor_, extreme_), high = std::max(*anchor_, extreme_);
        if (altitude - low >= hysteresis_) {
            anchor_ = low;
            extreme_ = altitude;
            trend_ = 1;
        } else if (high - altitude >= hysteresis_) {
            anchor_ = high;
            extreme_ = altitude;
            trend_ = -1;
        } else {
            anchor_ = std::min(low, altitude);
            extreme_ = std::max(high, altitude);
        }
        return;
    }
    if (trend_ > 0) {
        if (altitude > extreme_) {
            extreme_ = altitude;
        } else if (extreme_ - altitude >= hysteresis_) {
            climb_ += extreme_ - *anchor_;
            anchor_ = extreme_;
            extreme_ = altitude;
            trend_ = -1;
        }
    } else {
        if (altitude < extreme_) {
            extreme_ = altitude;
        } else if (altitude - extreme_ >= hysteresis_) {
            descent_ += *anchor_ - extreme_;
            anchor_ = extreme_;
            extreme_ = altitude;
            trend_ = 1;
        }
    }
}

double ClimbCounter::climb() const { return climb_ + (trend_ > 0 ? extreme_ - *anchor_ : 0.0); }
double ClimbCounter::descent() const { return descent_ + (trend_ < 0 ? *anchor_ - extreme_ : 0.0); }

void SummaryBuilder::add(const Detail& d, const DerivedFix& fix) {
    TripSummary& s = s_;
    if (s.fixes++ == 0) s.start_position = Position{d.North, d.East};
    if (fix.time_break) {
        // Another stretch of time: no duration or step spans the break.
        close_stretch();
        ++s.time_breaks;
    }
    Stretch& c = current_;
    ++c.fixes;
    // The settled fixes' way: it does not grow across a break.
    const double counted = fix.way_km - last_way_km_;
    last_way_km_ = fix.way_km;
    c.km += counted;
    const std::optional<double> t = instant_seconds(fix);
    double step_s = 0.0;
    if (t) {
        if (c.latest) {
            step_s = std::max(0.0, *t - *c.latest);
            if (*t < *c.latest) ++s.out_of_order;
        }
        if (!c.earliest || *t < *c.earliest) {
            c.earliest = t;
            c.earliest_local = *fix.local;
            c.earliest_us.assign(fix.Zeit_us);
        }
        if (!c.latest || *t >= *c.latest) {
            c.latest = t;
            c.latest_local = *fix.local;
            c.latest_us.assign(fix.Zeit_us);
        }
    }

    if (!s.speed || d.KMh > s.speed->value) s.speed = Peak{d.KMh, moment_of(fix)};
    if (fix.top_speed) top_speed_at_ = moment_of(fix);
    const Lean& lean = fix.view_lean;
    if (!s.lean || lean.Schraeglage > s.lean->value) s.lean = Peak{lean.Schraeglage, moment_of(fix)};
    if (!s.g || lean.Kraft_gesamt > s.g->value) s.g = Peak{lean.Kraft_gesamt, moment_of(fix)};
    if (!placemarks_lean_ || fix.lean.Schraeglage > placemarks_lean_->value) {
        placemarks_lean_ = Peak{fix.lean.Schraeglage, moment_of(fix)};
    }
    if (fix.view_from_course) {
        // A fix on neither side counts as 0 on both, so that a ride without
        // a curve still says so.
        const double right = fix.view_lateral > 0 ? lean.Schraeglage : 0.0;
        const double left = fix.view_lateral < 0 ? lean.Schraeglage : 0.0;
        if (!s.lean_right || right > s.lean_right->value) s.lean_right = Peak{right, moment_of(fix)};
        if (!s.lean_left || left > s.lean_left->value) s.lean_left = Peak{left, moment_of(fix)};
    }

    if (fix.texts.kind == AltitudeKind::number) {
        if (!s.lowest || d.Hoehe < *s.lowest) s.lowest = d.Hoehe;
        if (!s.highest || d.Hoehe > *s.highest) s.highest = d.Hoehe;
        c.climb.add(d.Hoehe);
    }

    c.pauses.track(d.KMh, d.North, d.East, fix.GMT_time, counted, step_s);
}

void SummaryBuilder::close_stretch() {
    Stretch& c = current_;
    c.pauses.finish();
    if (!best_ || c.fixes > best_->fixes) best_ = std::move(c);
    current_ = Stretch{};
}

TripSummary SummaryBuilder::finish(const std::optional<Maxima>& scan_max, bool radius_placemarks) {
    TripSummary& s = s_;
    if (radius_placemarks) s.track_lean = placemarks_lean_;
    if (scan_max && s.fixes > 0) {
        // The markers' values, so that the two never disagree. The first fix
        // always shows 0.0 km/h, so without a rise the speed's fix is that
        // fix, as the fixes' own peak says.
        s.speed = Peak{scan_max->speed.value, top_speed_at_ ? *top_speed_at_ : s.speed->at};
        if (s.lowest) {
            s.lowest = scan_max->lowest.value;
            s.highest = scan_max->highest.value;
        }
    }
    if (s.fixes == 0) return s;
    close_stretch();
    const Stretch& b = *best_;
    s.stretch_fixes = b.fixes;
    double pause_km = 0.0, stood_s = 0.0;
    for (const PauseEntry& p : b.pauses.pauses()) {
        if (shown_pause(p)) {
            ++s.pauses;
            s.shown_pauses.push_back(p);
            stood_s += p.stood_s;
            pause_km += p.km;
        }
    }
    // The pauses the track marks, for the time they stood: a ride away and
    // back into a pause's box is riding, its time and its distance.
    s.pause_s = std::llround(stood_s);
    // A bike that stands adds nothing to the way; what creeping within a
    // pause's box adds is left out with the pause's time, so that the
    // average over the moving time stays one of riding.
    s.distance_km = std::max(0.0, b.km - pause_km);
    if (b.latest) {
        s.start = moment_of(b.earliest_local, b.earliest_us);
        s.end = moment_of(b.latest_local, b.latest_us);
        s.elapsed_s = *b.latest - *b.earliest;
        s.moving_s = std::max(0.0, *s.elapsed_s - static_cast<double>(s.pause_s));
    }
    s.climb = b.climb.climb();
    s.descent = b.climb.descent();
    return s;
}

TripSummary finish_summary(SummaryBuilder& b, const FixesRead& read, const std::filesystem::path& input, Host& host,
                           const Reading& reading) {
    TripSummary summary = b.finish(read.Max, read.radius_placemarks);
    summary.rmc_seen = read.rmc_seen;
    if (summary.fixes == 0 && !read.rmc_seen && !reading.all_talkers) {
        // RMC sentences of other talkers are RMC sentences all the same:
        // the fix test has named them already.
        Reading every = reading;
        every.all_talkers = true;
        summary.rmc_seen = for_each_fix(input, host, [](const Detail&, const DerivedFix&) {}, every).rmc_seen;
    }
    return summary;
}

}  // namespace plenvix
