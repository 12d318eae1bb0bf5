// The laps on the report page of a day of two sessions: a Turn picker, a
// table of each Turn with its own best lap marked, the day's best named
// above them, and each timed lap's way with its Turn and its gain or loss
// against its own Turn's best lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "laps/lap_texts.h"
#include "laps/laps.h"
#include "report/report_laps.h"
#include "support/track_session.h"

using namespace plenvix;

namespace {

// The number after `"key":` in `text` from `from`.
double number_after(const std::string& text, const std::string& key, size_t from = 0) {
    const size_t p = text.find("\"" + key + "\":", from);
    return p == std::string::npos ? std::nan("") : std::stod(text.substr(p + key.size() + 3));
}

TEST(ReportLaps, EachTurnHasItsTableItsBestAndItsLapsDeltas) {
    constexpr double metres_per_degree = 111194.93, pi = 3.14159265358979323846;
    std::vector<LapFix> fixes;
    test::TrackSession first;
    double offset = 0;
    for (std::uint64_t k = 0; k < 2; ++k) {
        test::SessionOptions options;
        options.seed = 21 + k;
        options.pit_start = options.pit_end = true;
        const test::TrackSession s = test::simulate_session(options);
        if (k == 0) first = s;
        // Their way: the true path's after the fixes before.
        double way_m = fixes.empty() ? 0.0 : fixes.back().way_m, t = 0;
        for (const test::RideFix& f : s.fixes) {
            way_m += s.path_m(t, f.t);
            t = f.t;
            fixes.push_back({f.t + offset, s.north0 + f.y / metres_per_degree,
                             s.east0 + f.x / (metres_per_degree * std::cos(s.north0 * pi / 180)), f.kmh, 0, way_m});
        }
        offset = fixes.back().t + 3600;  // the logger off for an hour
    }
    const Gate finish{first.finish.north, first.finish.east, first.finish.bearing};
    const LapTable table = time_laps(fixes, Circuit{finish, {}});
    ASSERT_EQ(table.turns.size(), 2u);
    ASSERT_TRUE(table.best);
    const ReportSection s = laps_section(table, fixes, {}, LapPlace{Position{first.north0, first.east0}, fixes.front().t});
    EXPECT_TRUE(s.first);

    // The picker of the two Turns, the day's best above it, each Turn's table with its own best.
    EXPECT_NE(s.html.find("<select id=\"turn\"><option value=\"0\" selected>Turn 1"), std::string::npos);
    EXPECT_NE(s.html.find("<option value=\"1\">Turn 2"), std::string::npos);
    const size_t day_turn = *table.best < table.turns[0].end_lap ? 1 : 2;
    const Lap& day_best = table.laps[*table.best];
    EXPECT_NE(s.html.find("<p class=\"day-best\">Beste Runde des Tages: Turn " + std::to_string(day_turn) + ", Runde " +
                          std::to_string(day_best.number) + "  " + lap_time_text(day_best.time_s) + "</p>"),
              std::string::npos);
    for (std::size_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const size_t from = s.html.find("<div class=\"turn\" id=\"turn-" + std::to_string(t) + "\"" + (t ? " hidden>" : ">"));
        ASSERT_NE(from, std::string::npos);
        const std::string own = s.html.substr(from, s.html.find("</div>\n</div>", from) - from);
        ASSERT_TRUE(table.turns[t].best);
        const Lap& best = table.laps[*table.turns[t].best];
        // Its gaps are to its own best lap.
        EXPECT_NE(own.find("<tr class=\"best\"><td>" + std::to_string(best.number) + "</td><td>Runde</td><td>" +
                           lap_time_text(best.time_s) + "</td><td>0.000</td>"),
                  std::string::npos);
        EXPECT_NE(own.find("<p>Beste Runde: " + std::to_string(best.number) + "  " + lap_time_text(best.time_s) + "</p>"),
                  std::string::npos);
    }

    // Each timed lap's way: its Turn, the Turn's best gaining nothing on itself.
    int best_of[2] = {0, 0}, laps_of[2] = {0, 0};
    for (size_t p = s.data_json.find("{\"n\":"); p != std::string::npos; p = s.data_json.find("{\"n\":", p + 1)) {
        const std::string lap = s.data_json.substr(p, s.data_json.find('}', p) - p);
        const auto turn = static_cast<std::size_t>(number_after(lap, "turn"));
        const auto k = static_cast<std::size_t>(number_after(lap, "k"));
        ASSERT_LT(turn, 2u);
        EXPECT_GE(k, table.turns[turn].first_lap);
        EXPECT_LT(k, table.turns[turn].end_lap);
        EXPECT_EQ(number_after(lap, "n"), table.laps[k].number);
        EXPECT_NE(lap.find("\"text\":\"" + lap_time_text(table.laps[k].time_s) + "\""), std::string::npos);
        ++laps_of[turn];
        if (lap.find("\"best\":true") != std::string::npos) {
            ++best_of[turn];
            EXPECT_EQ(k, *table.turns[turn].best);
            const size_t d = lap.find("\"d\":[");
            const std::string deltas = lap.substr(d + 5, lap.find(']', d) - d - 5);
            EXPECT_EQ(deltas.find_first_not_of("0.,-"), std::string::npos) << deltas.substr(0, 80);
        }
    }
    EXPECT_EQ(best_of[0], 1);
    EXPECT_EQ(best_of[1], 1);
    EXPECT_EQ(laps_of[0], first.laps);
    EXPECT_GT(laps_of[1], 3);
    // The start/finish line across the track, 40 m long.
    ASSERT_FALSE(s.more_data.empty());
    const auto lines = std::find_if(s.more_data.begin(), s.more_data.end(), [](const auto& d) { return d.first == "lapLines"; });
    ASSERT_NE(lines, s.more_data.end());
    const double dx = number_after(lines->second, "x2") - number_after(lines->second, "x1");
    const double dy = number_after(lines->second, "y2") - number_after(lines->second, "y1");
    EXPECT_NEAR(std::hypot(dx, dy), 2 * gate_half_width_m, 0.2);
}

}  // namespace
