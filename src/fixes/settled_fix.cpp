/*
 * Fills one reused DerivedFix per record, so values not reset carry over from record to record.
 * Texts and clock time come first, then lean and instant, and last the way, which needs the
 * instant. Records must come in ascending order, because the queues of radii and laterals are
 * consumed as they pass.
 */
#include "fixes/settled_fix.h"

namespace plenvix {
const DerivedFix& FixDeriver::next(const Detail& d, size_t record, bool top_speed, bool last) {
    DerivedFix& o = out_;
    o.top_speed = top_speed;
    o.last = last;
    // Read before first_ is cleared below, so only the first call can hand it out.
    o.unrecorded_before = first_ && first_unrecorded_ ? &*first_unrecorded_ : nullptr;
    // Looked up again when the set changes, or when the pool has moved the
    // texts an earlier lookup pointed at (it grows while the log is read).
    o.new_texts = first_ || d.texts != texts_index_;
    // A moved pool needs fresh views even for the same set, but new_texts stays false and the day
    // start is kept.
    if (o.new_texts || pool_.storage() != texts_storage_) {
        o.texts = pool_.get(d.texts);
        texts_storage_ = pool_.storage();
    }
    if (o.new_texts) {
        first_ = false;
        texts_index_ = d.texts;
        day_ = day_start(o.texts.Datum);
    }

    std::string_view zeit = d.time_text();
    // "12:34:56.78" gives "12:34:56" and "78"; without a point substr(0, npos) takes the whole
    // text.
    size_t dot = zeit.find('.');
    o.clock_time = zeit.substr(0, dot);
    o.Zeit_us = "0";
    if (dot != std::string_view::npos) {
        o.Zeit_us = zeit.substr(dot + 1);
        o.Zeit_us = o.Zeit_us.substr(0, o.Zeit_us.find('.'));
    }

    settle_lean(o, d, record);
    settle_instant(o, d);
    // Must follow settle_instant, which sets the utc_ms and instant read here.
    const WayStep way = way_.next(d.Distance_all, d.KMh, instant_seconds(o));
    o.way_km = way.km;
    o.time_break = way.time_break;
    return o;
}

// The placemarks' and the views' radius, lean and G.
void FixDeriver::settle_lean(DerivedFix& o, const Detail& d, size_t record) {
    // Placemarks and views share the record's own lateral here; the carried radii and both queues
    // stay untouched.
    if (d.curve() == Curve::lateral) {
        o.radius = radius_of_lateral(d.KMh, d.lateral);
        o.lean = lean_of_lateral(d.lateral);
        o.view_radius = o.radius;
        o.view_lean = o.lean;
        o.view_from_course = true;
        o.view_lateral = d.lateral;
    } else {
        if (d.has_radius()) carried_radius_ = d.radius;
        o.radius = carried_radius_;
        o.lean = needs_.by_time_text ? lean_for(d.KMh, o.radius) : Lean{0.0, 1.0};
        // Entries of earlier records are dropped unused, so a stale one can't block the front;
        // only an exact match replaces the carried radius.
        while (!second_radii_.empty() && second_radii_.front().record <= record) {
            if (second_radii_.front().record == record) view_carried_radius_ = second_radii_.front().radius;
            second_radii_.pop_front();
        }
        o.view_from_course = needs_.by_course;
        o.view_lateral = 0;
        if (needs_.by_course) {
            // The lateral is either in the record or in the queue, and is never carried: with
            // neither it stays 0.
            if (d.curve() == Curve::view_lateral) o.view_lateral = d.lateral;
            while (!view_laterals_.empty() && view_laterals_.front().record <= record) {
                if (view_laterals_.front().record == record) o.view_lateral = view_laterals_.front().lateral;
                view_laterals_.pop_front();
            }
            o.view_radius = radius_of_lateral(d.KMh, o.view_lateral);
            o.view_lean = lean_of_lateral(o.view_lateral);
        } else {
            o.view_radius = view_carried_radius_;
            // Equal radii at the same speed give the same lean, so it is reused, but only if it
            // was really worked out above.
            o.view_lean = o.view_radius == o.radius && needs_.by_time_text ? o.lean : lean_for(d.KMh, o.view_radius);
        }
    }

}

// The instant, exact and whole, and the local time texts.
void FixDeriver::settle_instant(DerivedFix& o, const Detail& d) {
    // GMT_time is deliberately not reset: it keeps the last converted instant when this record has
    // none.
    o.instant.reset();
    o.utc_ms.reset();
    o.fraction_digits = d.fraction_digits;
    o.local = nullptr;
    std::optional<std::int64_t> instant;
    if (day_) {
        if (auto seconds = seconds_of_day(o.clock_time)) instant = *day_ + *seconds;
    }
    if (instant && !needs_.local_time) {
        o.instant = instant;
        if (d.fraction_ms != no_fraction_ms) o.utc_ms = *instant * 1000 + d.fraction_ms;
        o.GMT_time = instant;
    } else if (instant) {
        // A failed conversion is remembered too, so further records of that second don't repeat
        // it.
        if (instant != local_instant_) {
            local_instant_ = instant;
            local_ = local_texts(*instant);
        }
        if (local_) {
            // Only a time that has its local texts counts as converted.
            o.instant = instant;
            // Instant 1000 with a fraction of 250 gives 1000250; without a usable fraction utc_ms
            // stays absent and instant_seconds falls back to whole seconds.
            if (d.fraction_ms != no_fraction_ms) o.utc_ms = *instant * 1000 + d.fraction_ms;
            o.local = &*local_;
            o.GMT_time = instant;
        }
    }
}

}  // namespace plenvix
