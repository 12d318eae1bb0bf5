#include "tracks/trip_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace plenvix {
namespace {

// The fraction digits of a time text as a fraction of a second.
double fraction_value(std::string_view digits) {
    double v = 0.0, scale = 1.0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0.0;
        scale /= 10;
        v += (c - '0') * scale;
    }
    return v;
}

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
    s.distance_km = d.Distance_all;

    if (fix.local) {
        const double t = static_cast<double>(*fix.instant) + fraction_value(fix.Zeit_us);
        if (!first_instant_) {
            first_instant_ = t;
            s.start = moment_of(fix);
        }
        last_instant_ = t;
        last_local_ = *fix.local;
        last_Zeit_us_.assign(fix.Zeit_us);
    }

    if (!s.speed || d.KMh > s.speed->value) s.speed = Peak{d.KMh, moment_of(fix)};
    if (fix.top_speed) top_speed_at_ = moment_of(fix);
    if (!s.lean || fix.lean.Schraeglage > s.lean->value) s.lean = Peak{fix.lean.Schraeglage, moment_of(fix)};
    if (!s.g || fix.lean.Kraft_gesamt > s.g->value) s.g = Peak{fix.lean.Kraft_gesamt, moment_of(fix)};
    if (d.curve == Curve::lateral) {
        // A fix on neither side counts as 0 on both, so that a ride without
        // a curve still says so.
        const double right = fix.lateral > 0 ? fix.lean.Schraeglage : 0.0;
        const double left = fix.lateral < 0 ? fix.lean.Schraeglage : 0.0;
        if (!s.lean_right || right > s.lean_right->value) s.lean_right = Peak{right, moment_of(fix)};
        if (!s.lean_left || left > s.lean_left->value) s.lean_left = Peak{left, moment_of(fix)};
    }

    if (fix.texts.kind == AltitudeKind::number) {
        if (!s.lowest || d.Hoehe < *s.lowest) s.lowest = d.Hoehe;
        if (!s.highest || d.Hoehe > *s.highest) s.highest = d.Hoehe;
        climb_.add(d.Hoehe);
    }

    pauses_.track(d.KMh, d.North, d.East, fix.GMT_time);
}

TripSummary SummaryBuilder::finish(const std::optional<Maxima>& scan_max) {
    TripSummary& s = s_;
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
    pauses_.finish();
    for (const PauseEntry& p : pauses_.pauses()) {
        if (shown_pause(p)) {
            ++s.pauses;
            s.pause_s += p.Anzahl;
        }
    }
    if (first_instant_) {
        s.end = moment_of(last_local_, last_Zeit_us_);
        const double elapsed = *last_instant_ - *first_instant_;
        // A log whose times run backwards has no elapsed time to speak of.
        if (elapsed >= 0) {
            s.elapsed_s = elapsed;
            s.moving_s = std::max(0.0, elapsed - static_cast<double>(s.pause_s));
        }
    }
    s.climb = climb_.climb();
    s.descent = climb_.descent();
    return s;
}

Summarized summarize(const std::filesystem::path& log, Host& host, const Reading& reading) {
    SummaryBuilder b;
    Summarized out;
    FixesRead read = for_each_fix(log, host, [&b](const Detail& d, const DerivedFix& fix) { b.add(d, fix); }, reading);
    out.reading = std::move(read.reading);
    out.lean = read.lean;
    out.summary = b.finish(read.Max);
    return out;
}

std::optional<double> average_kmh(double km, const std::optional<double>& seconds) {
    if (!seconds || *seconds <= 0) return std::nullopt;
    return km / (*seconds / 3600);
}

}  // namespace plenvix
