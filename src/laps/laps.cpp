#include "laps/laps.h"

#include <algorithm>
#include <cmath>

#include "nmea/geometry.h"

namespace plenvix {
namespace {

// Below this speed a fix at the line is standing or creeping: receiver noise
// moves a standing bike across the line, so such a step is no crossing.
constexpr double crossing_min_kmh = 10.0;
// A crossing counts only after the rider has been this far from the line's
// point since the one before.
constexpr double leave_line_m = 50.0;
// A step may exceed what its speeds allow by this much before it is a jump.
constexpr double jump_slack_m = 5.0;
constexpr double jump_slack_share = 0.2;
// A stop: slower than this.
constexpr double standing_kmh = 3.0;

// A gate's frame in metres: along the direction of travel and to its right.
struct Frame {
    double north, east, cos_north;
    double ux, uy;  // the direction of travel, east and north
    explicit Frame(const Gate& g)
        : north(g.north), east(g.east), cos_north(std::cos(g.north * pi / 180)),
          ux(std::sin(g.bearing * pi / 180)), uy(std::cos(g.bearing * pi / 180)) {}
    void place(const LapFix& f, double& along, double& across) const {
        const double x = (f.east - east) * round_metres_per_degree * cos_north;
        const double y = (f.north - north) * round_metres_per_degree;
        along = x * ux + y * uy;
        across = x * uy - y * ux;
    }
};

double metres(const LapFix& a, const LapFix& b) {
    const double c = std::cos((a.north + b.north) / 2 * pi / 180);
    const double x = (b.east - a.east) * round_metres_per_degree * c;
    const double y = (b.north - a.north) * round_metres_per_degree;
    return std::hypot(x, y);
}

// The time from the fix before the line to the line, a fraction `f` of the
// step's way, with the speed changing evenly from va to vb over dt: the
// distance va*tau + a*tau^2/2 solved for tau, in the form that stays exact
// when the speed does not change.
double time_to_line(double f, double va, double vb, double dt) {
    const double sum = va + vb;
    if (sum <= 0) return f * dt;
    return f * sum * dt / (va + std::sqrt((1 - f) * va * va + f * vb * vb));
}

double typical_step_s(const std::vector<LapFix>& fixes) {
    std::vector<double> steps;
    for (std::size_t k = 1; k < fixes.size() && steps.size() < 2000; ++k) {
        const double dt = fixes[k].t - fixes[k - 1].t;
        if (dt > 0) steps.push_back(dt);
    }
    if (steps.empty()) return 1.0;
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

double round_to(double v, double step) { return std::round(v / step) * step; }

double bearing_of(const LapFix& a, const LapFix& b) {
    const double x = (b.east - a.east) * std::cos((a.north + b.north) / 2 * pi / 180);
    const double y = b.north - a.north;
    double deg = std::atan2(x, y) * 180 / pi;
    if (deg < 0) deg += 360;
    return deg;
}

// The sector lines that split the lap's way in three of equal distance.
std::vector<Gate> thirds(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Lap& lap) {
    std::vector<std::size_t> idx;
    for (std::size_t k = lap.first_fix; k < lap.end_fix; ++k)
        if (usable[k]) idx.push_back(k);
    if (idx.size() < 4) return {};
    std::vector<double> way(idx.size(), 0.0);
    for (std::size_t k = 1; k < idx.size(); ++k) way[k] = fixes[idx[k]].way_m - fixes[idx[0]].way_m;
    std::vector<Gate> out;
    for (int third = 1; third <= 2; ++third) {
        const double at = way.back() * third / 3;
        const std::size_t k = static_cast<std::size_t>(std::lower_bound(way.begin(), way.end(), at) - way.begin());
        if (k == 0 || k >= idx.size()) return {};
        const LapFix& a = fixes[idx[k - 1]];
        const LapFix& b = fixes[idx[k]];
        const double f = way[k] > way[k - 1] ? (at - way[k - 1]) / (way[k] - way[k - 1]) : 0.0;
        Gate g;
        g.north = a.north + f * (b.north - a.north);
        g.east = a.east + f * (b.east - a.east);
        g.bearing = bearing_of(a, b);
        out.push_back(printed(g));
    }
    return out;
}

bool has_stop(const std::vector<LapFix>& fixes, std::size_t first, std::size_t end) {
    std::optional<double> since;
    for (std::size_t k = first; k < end; ++k) {
        if (fixes[k].kmh < standing_kmh) {
            if (!since) since = fixes[k].t;
        } else {
            if (since && fixes[k].t - *since >= pit_stop_s) return true;
            since.reset();
        }
    }
    return since && end > first && fixes[end - 1].t - *since >= pit_stop_s;
}

}  // namespace

int LapTable::timed() const {
    return static_cast<int>(std::count_if(laps.begin(), laps.end(), [](const Lap& l) {
        return l.kind == LapKind::lap || l.kind == LapKind::pit;
    }));
}

void start_at_first_fix(LapTable& table, double first_t) {
    if (table.laps.empty() || table.laps.front().kind != LapKind::out) return;
    Lap& out = table.laps.front();
    if (first_t >= out.start_t) return;
    out.time_s += out.start_t - first_t;
    out.start_t = first_t;
}

Gate printed(const Gate& g) {
    Gate p;
    p.north = round_to(g.north, 1e-6);
    p.east = round_to(g.east, 1e-6);
    p.bearing = std::fmod(std::round(g.bearing) + 360, 360);
    return p;
}

std::vector<bool> usable_fixes(const std::vector<LapFix>& fixes) {
    std::vector<bool> usable(fixes.size(), false);
    std::optional<std::size_t> last, rejected;
    auto fits = [&](std::size_t a, std::size_t b) {
        const double dt = fixes[b].t - fixes[a].t;
        const double allowed = std::max(fixes[a].kmh, fixes[b].kmh) / kmh_per_mps * dt;
        return metres(fixes[a], fixes[b]) <= allowed * (1 + jump_slack_share) + jump_slack_m;
    };
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (last && fixes[k].t <= fixes[*last].t) continue;  // repeated or out of order
        // A receiver that really moved on is followed by fixes that agree
        // with its new place; a single thrown fix is not.
        if (!last || fits(*last, k)) {
            usable[k] = true;
            last = k;
            rejected.reset();
        } else if (rejected && fits(*rejected, k)) {
            usable[*rejected] = usable[k] = true;
            last = k;
            rejected.reset();
        } else {
            rejected = k;
        }
    }
    return usable;
}

std::vector<Crossing> crossings(const std::vector<LapFix>& fixes, const std::vector<bool>& usable, const Gate& gate) {
    const Frame frame(gate);
    const double gap_step = 2.5 * typical_step_s(fixes);
    std::vector<Crossing> out;
    bool left = true;
    std::optional<std::size_t> prev;
    double pa = 0, pw = 0;
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (!usable[k]) continue;
        double a, w;
        frame.place(fixes[k], a, w);
        if (std::hypot(a, w) > leave_line_m) left = true;
        if (prev) {
            const LapFix& p = fixes[*prev];
            const LapFix& q = fixes[k];
            const double dt = q.t - p.t;
            if (left && dt <= longest_bridged_gap_s && pa < 0 && a >= 0 && p.kmh >= crossing_min_kmh &&
                q.kmh >= crossing_min_kmh) {
                const double f = -pa / (a - pa);
                const double beside = pw + f * (w - pw);
                if (std::fabs(beside) <= gate_half_width_m) {
                    Crossing c;
                    c.t = p.t + time_to_line(f, p.kmh / kmh_per_mps, q.kmh / kmh_per_mps, dt);
                    c.gap_s = dt > gap_step ? dt : 0.0;
                    c.after_fix = k;
                    c.kmh = p.kmh + f * (q.kmh - p.kmh);
                    c.beside_m = beside;
                    out.push_back(c);
                    left = false;
                }
            }
        }
        prev = k;
        pa = a;
        pw = w;
    }
    return out;
}

void mark_pit_lane(std::vector<Crossing>& line) {
    if (line.empty()) return;
    std::vector<double> speeds;
    for (const Crossing& c : line) speeds.push_back(c.kmh);
    std::sort(speeds.begin(), speeds.end());
    const double slow = pit_lane_speed_share * speeds[speeds.size() * 3 / 4];
    std::vector<double> beside;
    for (const Crossing& c : line)
        if (c.kmh >= slow) beside.push_back(c.beside_m);
    std::nth_element(beside.begin(), beside.begin() + beside.size() / 2, beside.end());
    const double racing = beside[beside.size() / 2];
    for (Crossing& c : line) c.pit_lane = c.kmh < slow && std::fabs(c.beside_m - racing) > pit_lane_beside_m;
}

namespace {

// Where a gap too long to bridge falls: laps across it are not timed.
std::vector<double> long_gaps(const std::vector<LapFix>& fixes, const std::vector<bool>& usable) {
    std::vector<double> breaks;
    std::optional<std::size_t> prev;
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (!usable[k]) continue;
        if (prev && fixes[k].t - fixes[*prev].t > longest_bridged_gap_s) breaks.push_back(fixes[k].t);
        prev = k;
    }
    return breaks;
}

// The lap's top speed and lean, of its usable fixes.
void fill_tops(Lap& lap, const std::vector<LapFix>& fixes, const std::vector<bool>& usable) {
    for (std::size_t k = lap.first_fix; k < lap.end_fix; ++k) {
        if (!usable[k]) continue;
        lap.top_kmh = std::max(lap.top_kmh, fixes[k].kmh);
        lap.top_lean = std::max(lap.top_lean, std::fabs(fixes[k].lean));
    }
}

// The laps of one session between its crossings line[first..last] and its
// fixes [fix_first, fix_end) (none across a gap too long to bridge), after
// the out-lap and before the in-lap. Passes through the pit lane before the
// first crossing on the racing line belong to the out-lap, those after the
// last one to the in-lap; one between them ends and starts a pit lap.
void laps_between(std::vector<Lap>& laps, const std::vector<LapFix>& fixes, const std::vector<bool>& usable,
                  const std::vector<double>& breaks, const std::vector<Crossing>& line, std::size_t first,
                  std::size_t last, std::size_t fix_first, std::size_t fix_end) {
    auto broken = [&](double from, double to) {
        return std::any_of(breaks.begin(), breaks.end(), [&](double b) { return b > from && b <= to; });
    };
    while (first < last && line[first].pit_lane) ++first;
    while (last > first && line[last].pit_lane) --last;
    if (line[first].after_fix > fix_first) {
        Lap out;
        out.kind = LapKind::out;
        out.start_t = fixes[fix_first].t;
        out.time_s = line[first].t - fixes[fix_first].t;
        out.first_fix = fix_first;
        out.end_fix = line[first].after_fix;
        out.gap_s = line[first].gap_s;
        fill_tops(out, fixes, usable);
        laps.push_back(out);
    }
    int number = 0;
    for (std::size_t c = first; c < last; ++c) {
        if (broken(line[c].t, line[c + 1].t)) continue;
        Lap lap;
        lap.start_t = line[c].t;
        lap.time_s = line[c + 1].t - line[c].t;
        lap.first_fix = line[c].after_fix;
        lap.end_fix = line[c + 1].after_fix;
        lap.gap_s = std::max(line[c].gap_s, line[c + 1].gap_s);
        const bool pit = line[c].pit_lane || line[c + 1].pit_lane || has_stop(fixes, lap.first_fix, lap.end_fix);
        lap.kind = pit ? LapKind::pit : LapKind::lap;
        lap.number = ++number;
        fill_tops(lap, fixes, usable);
        laps.push_back(lap);
    }
    if (line[last].after_fix < fix_end) {
        Lap in;
        in.kind = LapKind::in;
        in.start_t = line[last].t;
        in.time_s = fixes[fix_end - 1].t - line[last].t;
        in.first_fix = line[last].after_fix;
        in.end_fix = fix_end;
        in.gap_s = line[last].gap_s;
        fill_tops(in, fixes, usable);
        laps.push_back(in);
    }
}

// Where one session ends and the next begins: after crossing `after`, the
// in-lap ends with fix in_end - 1 and the next out-lap starts at out_first.
struct TurnBreak {
    std::size_t after;
    std::size_t in_end, out_first;
};

std::vector<TurnBreak> turn_breaks(const std::vector<LapFix>& fixes, const std::vector<bool>& usable,
                                   const std::vector<Crossing>& line, const Gate& gate) {
    std::vector<TurnBreak> out;
    if (line.size() < 2) return out;
    std::vector<double> between;
    for (std::size_t c = 0; c + 1 < line.size(); ++c) between.push_back(line[c + 1].t - line[c].t);
    std::nth_element(between.begin(), between.begin() + between.size() / 2, between.end());
    const double away_s = std::max(turn_break_s, turn_break_laps * between[between.size() / 2]);
    const Frame frame(gate);
    for (std::size_t c = 0; c + 1 < line.size(); ++c) {
        // The longest quiet stretch: steps between standing fixes, or silent ones.
        std::optional<std::size_t> prev;
        bool in_run = false;
        std::size_t run_first = 0;
        double run_s = 0, best_s = 0;
        std::size_t best_first = 0, best_last = 0;
        std::size_t farthest = line[c].after_fix;
        double farthest_m = -1;
        for (std::size_t k = line[c].after_fix; k < line[c + 1].after_fix; ++k) {
            if (!usable[k]) continue;
            double a, w;
            frame.place(fixes[k], a, w);
            if (std::hypot(a, w) > farthest_m) {
                farthest_m = std::hypot(a, w);
                farthest = k;
            }
            if (prev) {
                const double dt = fixes[k].t - fixes[*prev].t;
                const bool quiet = dt > longest_bridged_gap_s ||
                                   (fixes[k].kmh < standing_kmh && fixes[*prev].kmh < standing_kmh);
                if (quiet) {
                    if (!in_run) {
                        in_run = true;
                        run_first = *prev;
                        run_s = 0;
                    }
                    run_s += dt;
                    if (run_s > best_s) {
                        best_s = run_s;
                        best_first = run_first;
                        best_last = k;
                    }
                } else {
                    in_run = false;
                }
            }
            prev = k;
        }
        if (best_s >= turn_break_s)
            out.push_back({c, best_first + 1, best_last});
        else if (line[c + 1].t - line[c].t - best_s > away_s)
            out.push_back({c, farthest + 1, farthest});
    }
    return out;
}

// The sectors of the timed laps through `gates`, in the order they are
// ridden; a sector whose line was missed is absent.
void time_sectors(std::vector<Lap>& laps, const std::vector<LapFix>& fixes, const std::vector<bool>& usable,
                  const std::vector<Gate>& gates) {
    std::vector<std::vector<Crossing>> at;
    for (const Gate& g : gates) at.push_back(crossings(fixes, usable, g));
    for (Lap& lap : laps) {
        if (lap.kind != LapKind::lap && lap.kind != LapKind::pit) continue;
        const double end = lap.start_t + lap.time_s;
        std::vector<std::optional<double>> bounds{lap.start_t};
        for (const auto& cs : at) {
            std::optional<double> found;
            const double after = bounds.back() ? *bounds.back() : lap.start_t;
            for (const Crossing& c : cs)
                if (c.t > after && c.t < end) {
                    found = c.t;
                    break;
                }
            bounds.push_back(found);
            for (const Crossing& c : cs)
                if (found && c.t == *found) lap.gap_s = std::max(lap.gap_s, c.gap_s);
        }
        bounds.push_back(end);
        for (std::size_t s = 1; s < bounds.size(); ++s) {
            if (bounds[s] && bounds[s - 1])
                lap.sectors.push_back(*bounds[s] - *bounds[s - 1]);
            else
                lap.sectors.push_back(std::nullopt);
        }
    }
}

// The best lap and the theoretical best of `sectors` sectors, from the
// Runde laps of [first, end): neither a stop nor the pit lane.
void find_best(const std::vector<Lap>& laps, std::size_t first, std::size_t end, std::size_t sectors,
               std::optional<std::size_t>& best, std::optional<double>& theoretical_best) {
    std::vector<std::optional<double>> best_sector(sectors);
    for (std::size_t k = first; k < end; ++k) {
        const Lap& lap = laps[k];
        if (lap.kind != LapKind::lap) continue;
        if (!best || lap.time_s < laps[*best].time_s) best = k;
        for (std::size_t s = 0; s < lap.sectors.size(); ++s)
            if (lap.sectors[s] && (!best_sector[s] || *lap.sectors[s] < *best_sector[s]))
                best_sector[s] = lap.sectors[s];
    }
    if (!best) return;
    double sum = 0;
    bool whole = true;
    for (const auto& b : best_sector) {
        if (!b) whole = false;
        else sum += *b;
    }
    if (whole) theoretical_best = sum;
}

}  // namespace

LapTable time_laps(const std::vector<LapFix>& fixes, const Circuit& circuit) {
    LapTable table;
    table.circuit = circuit;
    if (fixes.empty()) return table;
    const std::vector<bool> usable = usable_fixes(fixes);
    std::vector<Crossing> line = crossings(fixes, usable, circuit.finish);
    if (line.empty()) return table;
    mark_pit_lane(line);
    const std::vector<double> gaps = long_gaps(fixes, usable);
    std::size_t first = 0, fix_first = 0;
    auto add_turn = [&](std::size_t last, std::size_t fix_end) {
        Turn turn;
        turn.first_lap = table.laps.size();
        laps_between(table.laps, fixes, usable, gaps, line, first, last, fix_first, fix_end);
        turn.end_lap = table.laps.size();
        table.turns.push_back(turn);
    };
    for (const TurnBreak& b : turn_breaks(fixes, usable, line, circuit.finish)) {
        add_turn(b.after, b.in_end);
        first = b.after + 1;
        fix_first = b.out_first;
    }
    add_turn(line.size() - 1, fixes.size());

    std::vector<Gate> gates = circuit.sectors;
    if (gates.empty()) {
        const auto first = std::find_if(table.laps.begin(), table.laps.end(),
                                        [](const Lap& l) { return l.kind == LapKind::lap; });
        if (first != table.laps.end()) {
            gates = thirds(fixes, usable, *first);
            table.automatic_sectors = !gates.empty();
            table.circuit.sectors = gates;
        }
    }
    time_sectors(table.laps, fixes, usable, gates);
    for (Turn& turn : table.turns)
        find_best(table.laps, turn.first_lap, turn.end_lap, gates.size() + 1, turn.best, turn.theoretical_best);
    find_best(table.laps, 0, table.laps.size(), gates.size() + 1, table.best, table.theoretical_best);
    return table;
}

std::optional<LapTable> time_laps_automatic(const std::vector<LapFix>& fixes, std::vector<Gate> sectors) {
    const std::vector<bool> usable = usable_fixes(fixes);
    std::optional<std::size_t> fastest;
    for (std::size_t k = 0; k < fixes.size(); ++k)
        if (usable[k] && (!fastest || fixes[k].kmh > fixes[*fastest].kmh)) fastest = k;
    if (!fastest || fixes[*fastest].kmh < crossing_min_kmh) return std::nullopt;
    // The direction of travel there, from the usable fixes on either side.
    std::size_t before = *fastest, after = *fastest;
    for (std::size_t k = *fastest; k-- > 0;)
        if (usable[k]) {
            before = k;
            break;
        }
    for (std::size_t k = *fastest + 1; k < fixes.size(); ++k)
        if (usable[k]) {
            after = k;
            break;
        }
    if (before == after) return std::nullopt;
    Gate g;
    g.north = fixes[*fastest].north;
    g.east = fixes[*fastest].east;
    g.bearing = bearing_of(fixes[before], fixes[after]);
    Circuit circuit;
    circuit.finish = printed(g);
    circuit.sectors = std::move(sectors);
    LapTable table = time_laps(fixes, circuit);
    if (table.timed() < 3) return std::nullopt;
    table.automatic_line = true;
    return table;
}

}  // namespace plenvix
