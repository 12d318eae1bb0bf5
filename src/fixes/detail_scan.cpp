#include "fixes/detail_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "nmea/coordinates.h"
#include "nmea/geometry.h"
#include "nmea/sentences.h"
#include "nmea/time_texts.h"

namespace plenvix {
namespace {

// The records searched for the middle fix of a curve: at ten fixes a second
// it has already slipped out of reach, so such logs get no radius of their own.
constexpr size_t curve_search = 9;

size_t copy_text(std::string_view from, char* to, size_t cap) {
    const size_t len = std::min(from.size(), cap);
    std::memcpy(to, from.data(), len);
    return len;
}

// The fraction of an RMC time text "hhmmss.sss"; none when a digit is no digit.
std::optional<TimeFraction> fraction_of(std::string_view time) {
    TimeFraction out;
    const size_t dot = time.find('.');
    if (dot == std::string_view::npos) return out;
    std::uint16_t scale = 100;
    for (size_t k = dot + 1; k < time.size(); ++k) {
        const char c = time[k];
        if (c < '0' || c > '9') return std::nullopt;
        if (out.digits < 3) {
            out.ms = static_cast<std::uint16_t>(out.ms + (c - '0') * scale);
            scale /= 10;
            ++out.digits;
        }
    }
    return out;
}

}  // namespace

void DetailScanner::set_text(std::string& text, std::string_view to) {
    if (text == to) return;
    text.assign(to);
    texts_changed_ = true;
}

void DetailScanner::set_kind(AltitudeKind kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    texts_changed_ = true;
}

DetailScanner::DetailScanner(const Reading& reading, const FixNeeds& needs)
    : rtk_fixes_(reading.all_talkers), needs_(needs), course_in_records_(reading.precise_lean) {
    if (reading.precise_lean || needs.by_course) lean_.emplace();
}

size_t DetailScanner::settled() const {
    const size_t n = scan_.Details.size();
    const size_t by_course = lean_ ? lean_->waiting().value_or(n) : n;
    if (course_in_records_) return by_course;
    // The next curve step starts its search at the record after the newest
    // curve_search - 1; the records from the newest whole-second fix on
    // wait for its radius, which the next whole second brings.
    const size_t by_text = n >= curve_search - 1 ? n - (curve_search - 1) : 0;
    const size_t by_radii = second_.newest ? std::min(by_text, second_.newest->record) : by_text;
    return std::min(by_radii, by_course);
}

void DetailScanner::finish() {
    if (lean_) {
        lean_->finish();
        take_laterals();
    }
}

void DetailScanner::take_laterals() {
    if (course_in_records_) {
        for (const LateralValue& v : lean_->values()) scan_.Details[v.record].lateral = v.lateral;
    } else {
        // The views' values: in the record where the placemarks keep no
        // radius there, else in the queue.
        for (const LateralValue& v : lean_->values()) {
            Detail& d = scan_.Details[v.record];
            if (d.curve() == Curve::none) {
                d.lateral = v.lateral;
                d.set_curve(Curve::view_lateral);
            } else {
                scan_.view_laterals.push_back(v);
            }
        }
    }
    lean_->take_values();
}

std::optional<LeanCount> DetailScanner::lean_count() const {
    if (lean_) return lean_->count();
    return std::nullopt;
}

void DetailScanner::gga_line(std::string_view line) {
    gga_seen_ = true;
    Fields f(line, gga::geoid);
    auto read_quality = f.integer(gga::quality);
    long long quality = read_quality.value_or(0);
    if (rtk_fixes_ && (quality == 4 || quality == 5)) quality = 1;  // RTK: the best fixes there are
    if ((quality == 1 || quality == 2) && f.size() <= gga::geoid) {
        // Cut off before its geoid separation: the last field it has may be
        // cut too, so nothing of it is trusted.
        return;
    }
    fix_valid_ = read_quality.has_value();
    if (quality == 0 || quality == 6) {
        fix_valid_ = false;
        set_text(SATinUse_, "--");
        set_text(HDOP_, "0.0");
        set_text(HoeheMinus_, "0.0");
        set_text(altitude_text_, "");
        set_kind(AltitudeKind::placeholder);
        return;
    }
    if (quality != 1 && quality != 2) return;  // other qualities leave the values as they were
    set_text(SATinUse_, *f.text(gga::satellites));
    set_text(HDOP_, *f.text(gga::hdop));
    set_text(HoeheMinus_, *f.text(gga::geoid));
    auto altitude = f.number(gga::altitude);
    if (!altitude) {
        // A two-dimensional fix: its altitude is unknown, and it neither
        // becomes nor resets an extreme.
        set_kind(AltitudeKind::unreadable);
        set_text(altitude_text_, *f.text(gga::altitude));
        if (needs_.gga_positions) take_position(f, std::nullopt);
        return;
    }
    set_kind(AltitudeKind::number);
    set_text(altitude_text_, "");
    Hoehe_ = *altitude;
    if (needs_.gga_positions) take_position(f, altitude);
    Maxima* m = scan_.Max ? &*scan_.Max : nullptr;
    if (m) {
        if (Hoehe_ < m->lowest.value) {
            m->lowest = {Hoehe_, current_};
        } else if (Hoehe_ > m->highest.value) {
            m->highest = {Hoehe_, current_};
        }
    } else if (rmc_seen_) {
        scan_.Max = Maxima{{0.0, Position{0.0, 0.0}}, {Hoehe_, current_}, {Hoehe_, current_}};
    }
}

void DetailScanner::take_position(const Fields& f, const std::optional<double>& altitude) {
    // They stand in for the fixes of a log that has none: after its first
    // record nobody wants them.
    if (!scan_.Details.empty()) return;
    const std::optional<Position> where = f.position(gga::latitude);
    if (!where) return;
    GgaPosition p{*where, std::nullopt, altitude};
    if (const std::optional<std::string_view> time = f.text(gga::time)) {
        const std::string_view t = *time;
        const bool digits = t.size() >= 6 && std::all_of(t.begin(), t.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
        const std::optional<TimeFraction> fraction = fraction_of(t);
        if (digits && fraction && (t.size() == 6 || t[6] == '.')) {
            auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
            p.seconds_of_day = two(0) * 3600.0 + two(2) * 60.0 + two(4) + fraction->ms / 1000.0;
        }
    }
    scan_.gga_positions.push_back(p);
}

void DetailScanner::rmc_line(std::string_view line) {
    rmc_seen_ = true;
    Fields f(line, rmc::date);
    auto date = f.text(rmc::date);
    auto time = f.text(rmc::time);
    auto pos = f.position(rmc::latitude);
    if (!date || !time || !pos) {
        current_.reset();
        return;
    }
    current_ = *pos;
    if (!first_fix_done_ && (fix_valid_ || !gga_seen_)) {
        first_fix_done_ = true;
        first_fix_ms_ = rmc_instant_ms(*date, *time);
        const std::optional<TimeFraction> fraction = fraction_of(*time);
        if (!fix_valid_ && first_fix_ms_ && fraction) {
            scan_.first_unrecorded = UnrecordedFix{*pos, *first_fix_ms_, fraction->digits};
        }
    }
    if (!fix_valid_) return;
    const FixAngles here(*pos);
    const std::optional<double> knots = f.number(rmc::speed);
    const double KMh = speed_and_distance(knots, here);
    previous_ = here;
    char zeit_text[10];
    const std::string_view zeit(zeit_text, time_text_into(*time, zeit_text));
    add_record(*pos, KMh, *date, zeit, fraction_of(*time));
    const size_t record = scan_.Details.size() - 1;
    const std::optional<std::int64_t> ms = rmc_instant_ms(*date, *time);
    if (lean_) {
        const CourseFix fix{ms, knots_to_kmh(knots.value_or(0.0)) / 3.6, f.number(rmc::course), *pos};
        if (course_in_records_) {
            Detail& d = scan_.Details[record];
            d.set_curve(Curve::lateral);
            d.lateral = 0.0;
        }
        lean_->add(record, KMh, fix);
        take_laterals();
        if (course_in_records_) return;
    }
    // The detail track's curve step goes by the time text; the views of
    // the settled fixes take whole seconds of the exact instant.
    text_step_.reset();
    if (needs_.by_time_text && zeit.size() >= 2 && zeit.compare(zeit.size() - 2, 2, ".0") == 0) {
        curve_step(here, zeit, record);
    }
    if (needs_.by_instant && ms) second_step(here, record, *ms);
}

// Any step that fails leaves the fix at 0.0 km/h, keeping what the steps
// before it did.
double DetailScanner::speed_and_distance(const std::optional<double>& knots, const FixAngles& here) {
    if (!knots) return 0.0;
    const double KMh = knots_to_kmh(*knots);
    if (!scan_.Max) return 0.0;
    if (KMh > scan_.Max->speed.value) scan_.Max->speed = {KMh, current_};
    if (!previous_) return 0.0;
    auto d = Entfernung(here, *previous_);
    if (!d) return 0.0;
    Distance_all_ += *d;
    return KMh;
}

void DetailScanner::add_record(const Position& pos, double KMh, std::string_view date, std::string_view zeit,
                               const std::optional<TimeFraction>& fraction) {
    // Made of the field's first six characters alone, which most records share.
    const std::string_view key = date.substr(0, 6);
    if (!datum_key_ || key != std::string_view(datum_key_->data(), datum_key_->size())) {
        datum_key_.emplace(key);
        const std::string datum = date_text(key);
        if (datum != datum_) {
            datum_ = datum;
            texts_changed_ = true;
        }
    }
    const std::string& datum = datum_;
    DetailTexts texts;
    texts.Datum = datum;
    texts.SATinUse = SATinUse_;
    texts.HDOP = HDOP_;
    texts.HoeheMinus = HoeheMinus_;
    texts.altitude = altitude_text_;
    texts.kind = kind_;
    Detail d{};
    d.East = pos.east;
    d.North = pos.north;
    d.KMh = KMh;
    d.Distance_all = Distance_all_;
    d.Hoehe = kind_ == AltitudeKind::number ? Hoehe_ : 0.0;
    // Records share their text set as long as no text changes.
    if (texts_changed_ || !texts_index_) {
        texts_index_ = scan_.texts.intern(texts);
        texts_changed_ = false;
    }
    d.texts = *texts_index_;
    d.Zeit_len = static_cast<std::uint16_t>(copy_text(zeit, d.Zeit, sizeof d.Zeit) & 0xf);
    d.fraction_ms = fraction ? fraction->ms : no_fraction_ms;
    d.fraction_digits = fraction ? fraction->digits : 0;
    scan_.Details.push_back(d);
}

void DetailScanner::curve_step(const FixAngles& here, std::string_view time, size_t record) {
    if (last1_ && last2_) {
        text_step_ = TextStep{last2_record_, last1_record_, record, std::nullopt};
        if (auto m = Koordinaten_to_Meter(here, *last1_, *last2_)) {
            const auto& v = *m;
            if (auto r = Radius(v[0], v[1], v[2], v[3], v[4], v[5])) {
                text_step_->radius = *r;
                std::string_view middle(last1_time_, last1_time_len_);
                DetailList& list = scan_.Details;
                size_t from = list.size() > curve_search ? list.size() - curve_search : 0;
                for (size_t k = from; k < list.size(); ++k) {
                    if (list[k].time_text() == middle) set_radius(k, *r);
                }
            }
        }
    }
    last2_ = last1_;
    last1_ = here;
    last1_time_len_ = static_cast<std::uint8_t>(copy_text(time, last1_time_, sizeof last1_time_));
    last2_record_ = last1_record_;
    last1_record_ = record;
}

void DetailScanner::set_radius(size_t record, double radius) {
    Detail& d = scan_.Details[record];
    if (d.curve() == Curve::view_lateral) {
        // The views' value goes to the queue, at its place in the records' order.
        auto at = scan_.view_laterals.end();
        while (at != scan_.view_laterals.begin() && std::prev(at)->record > record) --at;
        scan_.view_laterals.insert(at, LateralValue{record, d.lateral});
    }
    d.radius = radius;
    d.set_curve(Curve::radius);
}

// The first fix of each second of UTC: the radius through it and the first
// fixes of the seconds before and after belongs to it, whatever the rate.
void DetailScanner::second_step(const FixAngles& here, size_t record, std::int64_t ms) {
    const std::int64_t second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (second_.newest && second_.newest->second == second) return;
    if (second_.newest && second_.before) {
        // The detail track's geometry, so that where both steps take the same
        // fixes (one fix a second, or ten with times at tenths) the views
        // show the detail track's values; then its radius is taken as it is.
        if (text_step_ && text_step_->first == second_.before->record && text_step_->middle == second_.newest->record &&
            text_step_->last == record) {
            if (text_step_->radius) scan_.second_radii.push_back({second_.newest->record, *text_step_->radius});
        } else if (auto m = Koordinaten_to_Meter(here, second_.newest->where, second_.before->where)) {
            const auto& v = *m;
            if (auto r = Radius(v[0], v[1], v[2], v[3], v[4], v[5])) {
                scan_.second_radii.push_back({second_.newest->record, *r});
            }
        }
    }
    second_.before = second_.newest;
    second_.newest = SecondFix{here, record, second};
}

}  // namespace plenvix
