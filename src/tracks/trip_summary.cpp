#include "tracks/trip_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/number_text.h"
#include "text/xml_text.h"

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

// h:mm:ss, to the nearest second; hours are not limited to a day.
std::string duration_text(double seconds) {
    const long long s = std::llround(seconds);
    std::string out;
    append_int(out, s / 3600);
    out += ':';
    append_int_padded(out, s / 60 % 60, 2);
    out += ':';
    append_int_padded(out, s % 60, 2);
    return out;
}

std::string with_unit(double v, int decimals, std::string_view unit) {
    std::string out = fixed(v, decimals);
    out.append(" ").append(unit);
    return out;
}

std::string moment_text(const std::optional<LocalMoment>& m) {
    return m ? m->date + " " + m->time : std::string();
}

// A peak's value and, when known, its local time; its date too when that
// isn't the start's.
std::string peak_text(const Peak& p, int decimals, std::string_view unit, const std::optional<LocalMoment>& start) {
    std::string out = with_unit(p.value, decimals, unit);
    if (p.at) {
        out += " um ";
        if (!start || start->date != p.at->date) out.append(p.at->date).append(" ");
        out += p.at->time;
    }
    return out;
}

std::optional<double> average_kmh(double km, const std::optional<double>& seconds) {
    if (!seconds || *seconds <= 0) return std::nullopt;
    return km / (*seconds / 3600);
}

const char* const unknown = "unbekannt";

std::string count_text(unsigned long long n) {
    std::string out;
    append_int(out, static_cast<long long>(n));
    return out;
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
    if (!s.lean || fix.lean.Schraeglage > s.lean->value) s.lean = Peak{fix.lean.Schraeglage, moment_of(fix)};
    if (!s.g || fix.lean.Kraft_gesamt > s.g->value) s.g = Peak{fix.lean.Kraft_gesamt, moment_of(fix)};

    if (fix.texts.kind == AltitudeKind::number) {
        if (!s.lowest || d.Hoehe < *s.lowest) s.lowest = d.Hoehe;
        if (!s.highest || d.Hoehe > *s.highest) s.highest = d.Hoehe;
        climb_.add(d.Hoehe);
    }

    pauses_.track(d.KMh, d.North, d.East, fix.GMT_time);
}

TripSummary SummaryBuilder::finish() {
    TripSummary& s = s_;
    pauses_.finish();
    for (const PauseEntry& p : pauses_.pauses()) {
        if (p.Anzahl > 60) {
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

TripSummary summarize(const std::filesystem::path& log, Host& host, const Reading& reading) {
    SummaryBuilder b;
    for_each_fix(log, host, [&b](const Detail& d, const DerivedFix& fix) { b.add(d, fix); }, reading);
    return b.finish();
}

std::vector<SummaryRow> summary_rows(const TripSummary& s) {
    std::vector<SummaryRow> rows;
    if (s.fixes == 0) return rows;
    auto row = [&rows](std::string label, std::string value) { rows.push_back({std::move(label), std::move(value)}); };
    auto or_unknown = [](std::string text) { return text.empty() ? std::string(unknown) : text; };
    auto average = [&](const std::optional<double>& seconds) {
        auto v = average_kmh(s.distance_km, seconds);
        return v ? with_unit(*v, 2, "km/h") : std::string("-");
    };

    row("Fixes", count_text(s.fixes));
    row("Strecke", with_unit(s.distance_km, 3, "km"));
    row("Start", or_unknown(moment_text(s.start)));
    row("Ende", or_unknown(moment_text(s.end)));
    row("Gesamtzeit", s.elapsed_s ? duration_text(*s.elapsed_s) : unknown);
    row("Fahrzeit", s.moving_s ? duration_text(*s.moving_s) : unknown);
    row("Schnitt Fahrzeit", average(s.moving_s));
    row("Schnitt gesamt", average(s.elapsed_s));
    row("Höchstgeschwindigkeit", peak_text(*s.speed, 2, "km/h", s.start));
    row("Tiefster Punkt", s.lowest ? with_unit(*s.lowest, 1, "m") : unknown);
    row("Höchster Punkt", s.highest ? with_unit(*s.highest, 1, "m") : unknown);
    row("Anstieg", s.lowest ? with_unit(s.climb, 0, "m") : unknown);
    row("Abstieg", s.lowest ? with_unit(s.descent, 0, "m") : unknown);
    row("Max. Schräglage", peak_text(*s.lean, 1, "Grad", s.start));
    row("Max. G", peak_text(*s.g, 2, "G", s.start));
    row("Pausen", s.pauses == 0 ? std::string("keine")
                                : count_text(s.pauses) + ", zusammen " +
                                      duration_text(static_cast<double>(s.pause_s)));
    return rows;
}

void append_summary_table(std::string& out, const TripSummary& s) {
    out += "<![CDATA[<TABLE><TR><TD colspan=2><b>Statistik</b></TD></TR>";
    const std::vector<SummaryRow> rows = summary_rows(s);
    if (rows.empty()) {
        out.append("<TR><TD colspan=2>").append(no_fixes_text).append("</TD></TR>");
    }
    for (const SummaryRow& r : rows) {
        out += "<TR><TD width=150>";
        append_html_escaped(out, r.label);
        out += "</TD><TD>";
        append_html_escaped(out, r.value);
        out += "</TD></TR>";
    }
    out += "</TABLE>]]>";
}

std::vector<std::string> summary_csv_header() {
    return {"Log",
            "Fixes",
            "Strecke (km)",
            "Start",
            "Ende",
            "Gesamtzeit",
            "Fahrzeit",
            "Schnitt Fahrzeit (km/h)",
            "Schnitt gesamt (km/h)",
            "Höchstgeschwindigkeit (km/h)",
            "Zeit Höchstgeschwindigkeit",
            "Tiefster Punkt (m)",
            "Höchster Punkt (m)",
            "Anstieg (m)",
            "Abstieg (m)",
            "Max. Schräglage (Grad)",
            "Zeit Max. Schräglage",
            "Max. G",
            "Zeit Max. G",
            "Pausen",
            "Pausen zusammen",
            "Hinweis"};
}

std::vector<std::string> summary_csv_values(std::string_view log_name, const TripSummary& s) {
    std::vector<std::string> v(summary_csv_header().size());
    v[0] = std::string(log_name);
    v[1] = count_text(s.fixes);
    if (s.fixes == 0) {
        v.back() = std::string(no_fixes_text);
        return v;
    }
    auto num = [](const std::optional<double>& x, int decimals) { return x ? fixed(*x, decimals) : std::string(); };
    auto peak_at = [](const Peak& p) { return moment_text(p.at); };
    v[2] = fixed(s.distance_km, 3);
    v[3] = moment_text(s.start);
    v[4] = moment_text(s.end);
    v[5] = s.elapsed_s ? duration_text(*s.elapsed_s) : "";
    v[6] = s.moving_s ? duration_text(*s.moving_s) : "";
    v[7] = num(average_kmh(s.distance_km, s.moving_s), 2);
    v[8] = num(average_kmh(s.distance_km, s.elapsed_s), 2);
    v[9] = fixed(s.speed->value, 2);
    v[10] = peak_at(*s.speed);
    v[11] = num(s.lowest, 1);
    v[12] = num(s.highest, 1);
    v[13] = s.lowest ? fixed(s.climb, 0) : "";
    v[14] = s.lowest ? fixed(s.descent, 0) : "";
    v[15] = fixed(s.lean->value, 1);
    v[16] = peak_at(*s.lean);
    v[17] = fixed(s.g->value, 2);
    v[18] = peak_at(*s.g);
    v[19] = count_text(s.pauses);
    v[20] = duration_text(static_cast<double>(s.pause_s));
    return v;
}

}  // namespace plenvix
