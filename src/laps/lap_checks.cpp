/*
 * Explains why a finish or sector line gave no result, and tidies up laps already found.
 * finish_miss and sector_miss first look at the crossings they are given, then let line_miss try
 * its reasons in a fixed order, the first that fits winning. ridden_order and mark_long_laps work
 * on the finished laps, comparing them by medians so that a single odd lap has little weight. The
 * list of usable flags must be as long as the list of fixes.
 */
#include "laps/lap_checks.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "laps/gate_frame.h"
#include "nmea/geometry.h"

namespace plenvix {
namespace {

// The modulo keeps the bearing below 360: 270 turns into 450 and then 90.
Gate reversed(const Gate& g) { return Gate{g.north, g.east, std::fmod(g.bearing + 180, 360)}; }

// How near the path comes to the line's point: between its usable fixes in
// the line's plane, and far off (a point given with its coordinates
// swapped) on the sphere.
double nearest_m(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate) {
    // The frame has the line's point as its origin, so the length of a placed fix is its distance
    // from that point.
    const GateFrame frame(gate);
    double best = HUGE_VAL;
    bool have = false;
    double px = 0, py = 0;
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (!usable[k]) continue;
        double x, y;
        frame.place(fixes[k], x, y);
        double d = std::hypot(x, y);
        if (have) {
            const double dx = x - px, dy = y - py, len2 = dx * dx + dy * dy;
            if (len2 > 0) {
                // The share of the step at which it comes nearest to the origin, held to its two
                // ends. From (-10, 5) to (10, 5) it is 200 / 400 = 0.5, giving the point (0, 5)
                // and 5 m, though both fixes are over 11 m away.
                const double f = std::clamp(-(px * dx + py * dy) / len2, 0.0, 1.0);
                d = std::min(d, std::hypot(px + f * dx, py + f * dy));
            }
        }
        best = std::min(best, d);
        have = true;
        px = x;
        py = y;
    }
    // The flat frame is good enough up to 10 km. With no usable fix at all, the result stays
    // infinite.
    if (best < 10000) return best;
    for (std::size_t k = 0; k < fixes.size(); ++k)
        if (usable[k])
            if (const auto km = Entfernung(gate.north, gate.east, fixes[k].north, fixes[k].east))
                best = std::min(best, *km * 1000);
    return best;
}

bool timed(const Lap& lap) { return lap.kind == LapKind::lap || lap.kind == LapKind::pit; }

LineMiss miss(LineMiss::Why why) {
    LineMiss m;
    m.why = why;
    return m;
}

}  // namespace

// Reasons that lie in the log and not in the line. Two usable fixes at crossing speed are enough,
// so the count stops there.
std::optional<LineMiss> log_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable) {
    if (fixes.empty()) return miss(LineMiss::Why::no_fixes);
    std::size_t moving = 0;
    for (std::size_t k = 0; k < fixes.size() && moving < 2; ++k)
        moving += usable[k] && fixes[k].kmh >= crossing_min_kmh;
    if (moving < 2) return miss(LineMiss::Why::not_moving);
    return std::nullopt;
}

// The order of the tests matters: a path that crosses the line backwards would also pass near it,
// and would otherwise get a vaguer reason.
LineMiss line_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate) {
    LineMiss m;
    const Gate back = reversed(gate);
    if (!crossings(fixes, usable, back).empty()) {
        m.why = LineMiss::Why::reversed;
        m.bearing = back.bearing;
        return m;
    }
    // Along the line, either way, within its reach: the direction of travel there.
    std::vector<Crossing> near = passes_within(fixes, usable, gate, racing_search_m);
    // Courses are averaged as unit vectors, since plain numbers fail around north: 350 and 10
    // degrees would average to 180, while their vectors point to 0.
    double east = 0, north = 0;
    int grazing = 0;
    for (const std::vector<Crossing>& side : {near, passes_within(fixes, usable, back, gate_half_width_m)})
        for (const Crossing& c : side) {
            const double off = degrees_apart(c.course, gate.bearing);
            // The search along the line reaches out to racing_search_m, so passes beyond the
            // line's half width are dropped here. Courses near the line's direction or its reverse
            // are no grazing either.
            if (std::fabs(c.beside_m) > gate_half_width_m || off <= grazing_deg || off >= 180 - grazing_deg) continue;
            ++grazing;
            east += std::sin(c.course * pi / 180);
            north += std::cos(c.course * pi / 180);
        }
    if (grazing > 0) {
        m.why = LineMiss::Why::grazing;
        // atan2 takes east first to give a bearing clockwise from north. It may be negative: -90
        // becomes 270.
        m.bearing = std::fmod(std::round(std::atan2(east, north) * 180 / pi) + 360, 360);
        return m;
    }
    // Done after the grazing test, which needs the slanting passes; the racing line is taken from
    // those that run along the line's direction.
    near.erase(std::remove_if(near.begin(), near.end(),
                              [&](const Crossing& c) { return degrees_apart(c.course, gate.bearing) > grazing_deg; }),
               near.end());
    if (const auto racing = racing_line(near); racing && std::fabs(*racing) > gate_half_width_m) {
        m.why = LineMiss::Why::beside;
        m.metres = std::fabs(*racing);
        return m;
    }
    m.why = LineMiss::Why::distant;
    m.metres = nearest_m(fixes, usable, gate);
    return m;
}

// With two or more crossings the line itself is fine, so the cause is sought in the pit lane or in
// gaps. A single crossing is reported as once when line_miss finds nothing more telling than the
// distance.
LineMiss finish_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate,
                     const std::vector<Crossing>& line) {
    if (auto m = log_miss(fixes, usable)) return *m;
    if (line.size() >= 2) {
        // Of three crossings with two in the pit lane, one is left on the track, too few for a
        // lap, so the pit lane is the reason.
        const auto on_track = std::count_if(line.begin(), line.end(), [](const Crossing& c) { return !c.pit_lane; });
        return miss(on_track < 2 ? LineMiss::Why::pit_lane : LineMiss::Why::gaps);
    }
    const LineMiss m = line_miss(fixes, usable, gate);
    if (line.size() == 1 && m.why == LineMiss::Why::distant) return miss(LineMiss::Why::once);
    return m;
}

LineMiss sector_miss(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate,
                     const std::vector<Crossing>& line) {
    if (!line.empty()) return miss(LineMiss::Why::outside_laps);
    return line_miss(fixes, usable, gate);
}

// Returns, for each place in the sequence, the index of the line ridden there, sorted by how far
// into a lap it is typically crossed. Lines crossed in no timed lap keep their place: with shares
// 0.7, none and 0.3 the result is 2, 1, 0.
std::vector<std::size_t> ridden_order(const std::vector<Lap>& laps, const std::vector<std::vector<Crossing>>& at) {
    std::vector<std::size_t> order(at.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::size_t> crossed;
    std::vector<double> place(at.size(), 0.0);
    for (std::size_t s = 0; s < at.size(); ++s) {
        std::vector<double> shares;
        for (const Lap& lap : laps) {
            // A time of zero or less would spoil the division below.
            if (!timed(lap) || lap.time_s <= 0) continue;
            for (const Crossing& c : at[s])
                if (c.t > lap.start_t && c.t < lap.start_t + lap.time_s) {
                    // One share per lap, so a line passed twice in a lap doesn't weigh double.
                    shares.push_back((c.t - lap.start_t) / lap.time_s);
                    break;
                }
        }
        if (shares.empty()) continue;
        // The median; of an even number of shares, the upper of the middle two.
        std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
        place[s] = shares[shares.size() / 2];
        crossed.push_back(s);
    }
    std::vector<std::size_t> sorted = crossed;
    // Stable, so lines with equal shares keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return place[a] < place[b]; });
    for (std::size_t k = 0; k < crossed.size(); ++k) order[crossed[k]] = sorted[k];
    return order;
}

// Judges each turn by its own laps, as the pace may differ between turns. With fewer than two full
// laps there is nothing to compare, and the marks stay as they are.
void mark_long_laps(LapTable& table) {
    for (const Turn& turn : table.turns) {
        std::vector<double> runde;
        for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k)
            if (table.laps[k].kind == LapKind::lap) runde.push_back(table.laps[k].time_s);
        if (runde.size() < 2) continue;
        std::sort(runde.begin(), runde.end());
        // The lower middle one: of two laps of 90 and 200 s it is 90, so the slow lap is measured
        // against the fast one and not against itself.
        const double typical = runde[(runde.size() - 1) / 2];
        for (std::size_t k = turn.first_lap; k < turn.end_lap; ++k) {
            Lap& lap = table.laps[k];
            lap.long_lap = lap.kind == LapKind::lap && lap.time_s > long_lap_share * typical;
        }
    }
}

}  // namespace plenvix
