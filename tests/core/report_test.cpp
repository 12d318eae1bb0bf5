// The ride report: the reduced series keeps every extreme, the page carries
// the summary's figures as Statistik gives them, the lean has its side, and
// the run writes the page beside the log for every choice when asked to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "summary/summary_view.h"
#include "common/constants.h"
#include "app/core/log.h"
#include "app/core/run.h"
#include "support/ride_log.h"
#include "support/track_session.h"
#include "support/test_support.h"
#include "text/number_text.h"
#include "text/xml_text.h"
#include "report/report_page.h"
#include "report/report_series.h"
#include "summary/trip_summary.h"
#include "summary/trip_summary_texts.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::RideFix;

namespace {

ReportRow row_at(std::uint64_t i) {
    // Values that wander without a pattern a column could lean on.
    std::uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ull;
    auto next = [&h] {
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<double>(h >> 40) / static_cast<double>(1 << 24);
    };
    ReportRow r{};
    r.index = i;
    r.km = i * 0.01;
    r.seconds = i * 0.1;
    r.kmh = 200 * next();
    if (i % 7 != 3) r.altitude = 1000 * next() - 200;
    r.lean = 90 * next() - 45;
    r.g = 1 + next();
    return r;
}

std::optional<double> value(const ReportRow& r, int k) {
    switch (k) {
        case 0: return r.kmh;
        case 1: return r.altitude;
        case 2: return r.lean;
        default: return r.g;
    }
}

TEST(ReportSeries, KeepsEveryColumnsExtremesInLogOrder) {
    constexpr std::size_t columns = 8;
    for (std::uint64_t n : {1u, 15u, 16u, 17u, 1000u, 54321u}) {
        SCOPED_TRACE(n);
        ReportSeries series(columns);
        for (std::uint64_t i = 0; i < n; ++i) series.add(row_at(i));
        const std::vector<ReportRow> kept = series.rows();
        ASSERT_FALSE(kept.empty());
        if (n <= 2 * columns) {
            EXPECT_EQ(kept.size(), n);  // short logs keep every fix
        }
        EXPECT_LE(kept.size(), 2 * columns * (2 + 2 * charted_values));
        EXPECT_EQ(kept.front().index, 0u);
        EXPECT_EQ(kept.back().index, n - 1);
        for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_LT(kept[i - 1].index, kept[i].index);
        for (int k = 0; k < 4; ++k) {
            // The first fix of the whole log's lowest and highest is kept.
            std::optional<std::uint64_t> lo, hi;
            for (std::uint64_t i = 0; i < n; ++i) {
                const auto v = value(row_at(i), k);
                if (!v) continue;
                if (!lo || *v < *value(row_at(*lo), k)) lo = i;
                if (!hi || *v > *value(row_at(*hi), k)) hi = i;
            }
            auto kept_index = [&kept](std::uint64_t i) {
                return std::any_of(kept.begin(), kept.end(), [i](const ReportRow& r) { return r.index == i; });
            };
            ASSERT_TRUE(lo && hi);
            EXPECT_TRUE(kept_index(*lo)) << "value " << k;
            EXPECT_TRUE(kept_index(*hi)) << "value " << k;
        }
    }
}

TEST(ReportSeries, TurnSideFollowsThePath) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int side;
    } cases[] = {
        {"north, then east: right", {{0, 0}, {0, 10}, {0, 20}, {10, 30}}, 1},
        {"north, then west: left", {{0, 0}, {0, 10}, {0, 20}, {-10, 30}}, -1},
        {"left, then straight: still left", {{0, 0}, {0, 10}, {-10, 20}, {-20, 30}, {-30, 40}}, -1},
        {"left, then standing: still left", {{0, 0}, {0, 10}, {-10, 20}, {-10.5, 20.5}, {-11, 20}}, -1},
        {"no turn yet", {{0, 0}, {0, 10}}, 1},
    };
    for (const Case& c : cases) {
        TurnSide turns;
        int side = 0;
        for (const auto& [x, y] : c.points) side = turns.side(x, y);
        EXPECT_EQ(side, c.side) << c.what;
    }
}

TEST(ReportPage, JsonStringsStayInsideTheirScript) {
    const struct {
        std::string text, json;
    } cases[] = {
        {"ride.nmea", "\"ride.nmea\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script><b>&", "\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026\""},
        {"tab\there\n", "\"tab\\u0009here\\u000a\""},
        {"Kärnten.nmea", "\"Kärnten.nmea\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

TEST(ReportPage, LegendNamesTheBandsOfTheDetailTracksColours) {
    std::vector<ReportRow> rows(4, row_at(0));
    rows[0].kmh = 0;
    rows[1].kmh = 9.99;
    rows[2].kmh = 87.5;
    rows[3].kmh = 260;
    const std::vector<LegendBand> legend = speed_legend(rows);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].label, "0–9 km/h");
    EXPECT_EQ(legend[1].label, "80–89 km/h");
    EXPECT_EQ(legend[2].label, "250–299 km/h");
    EXPECT_EQ(legend[0].colour, "#ffffff");  // the detail track's first colour, white
    EXPECT_EQ(css_colour("FF0033FF"), "#ff3300");
}

TEST(ReportPage, FurtherSectionsFollowTheChartsWithTheirDataOrOpenThePage) {
    ReportPage page;
    page.log_name = "t.log";
    page.rows = {row_at(0), row_at(1)};  // the summary's table is not at issue: it has no fixes
    const std::string bare = report_html(page);
    page.sections.push_back({"<section id=\"laps\"></section>\n", "laps", "[[1,2]]", ".laps-style{}", "lapsScript();",
                             {{"more", "[3]"}}, false});
    page.sections.push_back({"<section id=\"plain\"></section>\n", "", "", "", "", {}, false});
    page.sections.push_back({"<section id=\"opening\"></section>\n", "", "", "", "", {}, true});
    const std::string html = report_html(page);
    // A section's styles and script join the page's with it, and only with it.
    EXPECT_LT(html.find(".laps-style{}"), html.find("</style>"));
    EXPECT_NE(html.find("</script>\n<script>\nlapsScript();</script>\n</body>"), std::string::npos);
    EXPECT_EQ(bare.find(".laps-style{}"), std::string::npos);
    EXPECT_EQ(bare.find("lapsScript();"), std::string::npos);
    const size_t charts = html.find("id=\"chart-g\""), laps = html.find("<section id=\"laps\">"),
                 plain = html.find("<section id=\"plain\">"), data = html.find("id=\"ride-data\"");
    ASSERT_NE(laps, std::string::npos);
    EXPECT_LT(charts, laps);
    EXPECT_LT(laps, plain);
    EXPECT_LT(plain, data);
    EXPECT_NE(html.find("],\"laps\":[[1,2]],\"more\":[3]}</script>"), std::string::npos);
    // A section the page opens with comes before the summary.
    EXPECT_LT(html.find("<section id=\"opening\">"), html.find("<section id=\"summary\">"));
}

// The numbers of a JSON array of the page's data; NaN for null.
std::vector<double> data_array(const std::string& page, const std::string& name) {
    std::vector<double> out;
    const std::string open = "\"" + name + "\":[";
    size_t p = page.find(open);
    if (p == std::string::npos) return out;
    p += open.size();
    const size_t end = page.find(']', p);
    while (p < end) {
        size_t comma = std::min(page.find(',', p), end);
        const std::string item = page.substr(p, comma - p);
        out.push_back(item == "null" ? std::nan("") : std::stod(item));
        p = comma + 1;
    }
    return out;
}

std::string fixed_text(double v, int decimals) {
    std::string out;
    append_fixed(out, v, decimals);
    return out;
}

// A clockwise (right-hand) or counter-clockwise circle of radius 60 m at
// 54 km/h from the start, heading north at first, `hz` fixes a second.
std::vector<RideFix> circle(int side, double seconds, int hz) {
    const double r = 60, v = 15, w = v / r;
    return test::sampled(seconds, hz, [&](double t) {
        RideFix f{};
        f.x = side * (r - r * std::cos(w * t));
        f.y = r * std::sin(w * t);
        f.kmh = v * 3.6 * (1 + 0.2 * std::sin(t / 7));
        f.alt = 300 + 40 * std::sin(t / 30);
        f.course = std::fmod(360 + side * w * t * 180 / pi, 360);
        return f;
    });
}

class ReportRunTest : public test::ScratchDir {
protected:
    struct Ran {
        bool ok;
        std::string log;
        Outputs written;
    };
    Ran run(const std::string& name, const std::string& choice, bool report, const Reading& reading = {}) {
        test::RecordingHost host;
        Log log(host);
        FileList files{path(name).string()};
        Outputs written;
        const bool ok = KML_Erstellen(choice, files, log, reading, {}, nullptr, &written, {}, report);
        return {ok, host.text, written};
    }
};

TEST_F(ReportRunTest, EveryChoiceGetsThePageBesideItsOutputAndOneMoreLogLine) {
    test::write_file(path("t.log"), test::ride_log(circle(1, 120, 1)));
    for (const std::string choice : {":Details_Speed_Speed", "GPX", "Statistik:Profil", "Hoehe_Boden", ""}) {
        SCOPED_TRACE(choice);
        fs::remove(path("t_Bericht.html"));
        const Ran without = run("t.log", choice, false);
        EXPECT_FALSE(fs::exists(path("t_Bericht.html")));
        const Ran with = run("t.log", choice, true);
        ASSERT_TRUE(with.ok) << with.log;
        ASSERT_TRUE(fs::exists(path("t_Bericht.html")));
        // The log says so in one line after the output's, and is otherwise as before.
        std::string expected = without.log;
        const size_t output_line = expected.find("   Output:");
        ASSERT_NE(output_line, std::string::npos);
        expected.insert(expected.find('\n', output_line) + 1, "   Report: t_Bericht.html\n");
        EXPECT_EQ(with.log, expected);
        ASSERT_EQ(with.written.size(), without.written.size() + 1);
        EXPECT_EQ(fs::path(with.written.back()), fs::absolute(path("t_Bericht.html")));
    }
}

TEST_F(ReportRunTest, PageHoldsStatistiksFiguresAndItsChartsReachThePeaks) {
    // 10 Hz for an hour: far more fixes than the charts have columns.
    test::write_file(path("long.log"), test::ride_log(circle(1, 3600, 10)));
    for (const bool precise : {false, true}) {
        SCOPED_TRACE(precise);
        Reading reading;
        reading.precise_lean = precise;
        test::RecordingHost host;
        const TripSummary summary = summarize(path("long.log"), host, reading).summary;
        ASSERT_GT(summary.fixes, 30000u);

        ASSERT_TRUE(run("long.log", "Statistik", true, reading).ok);
        const std::string page = test::read_document(path("long_Bericht.html"));
        std::string label;
        for (const SummaryRow& r : summary_rows(summary, {})) {
            std::string cell = "<tr><th scope=\"row\">";
            append_html_escaped(cell, r.label);
            cell += "</th><td>";
            append_html_escaped(cell, r.value);
            cell += "</td></tr>";
            EXPECT_NE(page.find(cell), std::string::npos) << cell;
        }
        const std::vector<double> v = data_array(page, "v"), lean = data_array(page, "lean"), g = data_array(page, "g");
        ASSERT_FALSE(v.empty());
        EXPECT_LT(v.size(), summary.fixes / 2);  // reduced
        EXPECT_EQ(fixed_text(*std::max_element(v.begin(), v.end()), 2), fixed_text(summary.speed->value, 2));
        double deepest = 0;
        for (double l : lean) deepest = std::max(deepest, std::abs(l));
        EXPECT_EQ(fixed_text(deepest, 1), fixed_text(summary.lean->value, 1));
        EXPECT_EQ(fixed_text(*std::max_element(g.begin(), g.end()), 2), fixed_text(summary.g->value, 2));

        // Without Statistik the page sums the same figures up itself.
        ASSERT_TRUE(run("long.log", "Hoehe_Boden", true, reading).ok);
        EXPECT_EQ(test::read_document(path("long_Bericht.html")), page);
    }
}

TEST_F(ReportRunTest, LeanHasTheSideOfTheCurve) {
    for (const int side : {1, -1}) {
        for (const bool precise : {false, true}) {
            SCOPED_TRACE(std::to_string(side) + (precise ? " from the course" : " from the radius"));
            test::write_file(path("c.log"), test::ride_log(circle(side, 300, precise ? 10 : 1)));
            Reading reading;
            reading.precise_lean = precise;
            ASSERT_TRUE(run("c.log", "Hoehe_Boden", true, reading).ok);
            const std::vector<double> lean = data_array(test::read_document(path("c_Bericht.html")), "lean");
            ASSERT_GT(lean.size(), 100u);
            // Once the curve is under way every lean is to its side.
            const auto wrong = std::count_if(lean.begin() + lean.size() / 10, lean.end(),
                                             [side](double l) { return l * side < 0; });
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(*std::max_element(lean.begin(), lean.end(), [side](double a, double b) {
                return a * side < b * side;
            }) * side, 10.0);
        }
    }
}

TEST_F(ReportRunTest, PageIsSelfContained) {
    test::write_file(path("t.log"), test::ride_log(circle(1, 120, 1)));
    ASSERT_TRUE(run("t.log", "GPX", true).ok);
    const std::string page = test::read_document(path("t_Bericht.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de\">", 0), 0u);
    // Nothing is loaded: no linked style, no script or image from a file or the network.
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    EXPECT_NE(page.find("<title>Bericht: t.log</title>"), std::string::npos);
    for (const char* part : {"id=\"summary\"", "id=\"map\"", "id=\"chart-v\"", "id=\"chart-h\"", "id=\"chart-lean\"",
                             "id=\"chart-g\"", "id=\"readout\"", "id=\"ride-data\"", "uPlot"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    // The marks of the map: start and end, and the extremes.
    for (const char* kind : {"start", "end", "speed", "lowest", "highest"}) {
        EXPECT_NE(page.find("{\"kind\":\"" + std::string(kind) + "\""), std::string::npos) << kind;
    }
}

// The times of each row in a text: "1:41.234", sector times too (digits,
// a colon, two digits, a point and three digits, with no digit or letter
// on either side).
std::vector<std::vector<std::string>> times_by_row(const std::vector<std::string>& rows) {
    auto digits = [](const std::string& t, size_t at, size_t n) {
        if (at + n > t.size()) return false;
        for (size_t k = at; k < at + n; ++k) {
            if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
        }
        return true;
    };
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<std::vector<std::string>> out;
    for (const std::string& row : rows) {
        std::vector<std::string> times;
        for (size_t colon = row.find(':'); colon != std::string::npos; colon = row.find(':', colon + 1)) {
            size_t from = colon;
            while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
            const size_t end = colon + 7;
            if (from == colon || (from > 0 && word(row[from - 1]))) continue;
            if (!digits(row, colon + 1, 2) || end > row.size() || row[colon + 3] != '.' || !digits(row, colon + 4, 3))
                continue;
            if (end < row.size() && word(row[end])) continue;
            times.push_back(row.substr(from, end - from));
        }
        out.push_back(std::move(times));
    }
    return out;
}

// The texts of the `tag` cells of a row of a table.
std::vector<std::string> cells_of(const std::string& row, const std::string& tag) {
    std::vector<std::string> out;
    for (size_t p = row.find("<" + tag); p != std::string::npos; p = row.find("<" + tag, p + 1)) {
        const char after = row[p + 1 + tag.size()];
        if (after != '>' && after != ' ') continue;  // <thead>, not <th>
        const size_t open = row.find('>', p) + 1;
        out.push_back(row.substr(open, row.find("</" + tag + ">", open) - open));
    }
    return out;
}

// The laps of a session with its lines given: the page's table holds every
// lap's and sector's time as the log block writes it, the best row marked;
// each timed lap's series spans the circuit in at most a thousand points,
// the best lap neither gains nor loses on itself and the others do; each
// sector's best time is marked, each lap's top and lowest speed given.
TEST_F(ReportRunTest, LapsSectionHoldsTheLogsTimesAndTheBestLapsDeltaIsZero) {
    const test::TrackSession session = test::simulate_session({});
    test::write_file(path("day.nmea"), session.log());
    Reading reading;
    reading.laps.finish = Gate{session.finish.north, session.finish.east, session.finish.bearing};
    for (const auto& g : session.fast_sectors) reading.laps.sectors.push_back(Gate{g.north, g.east, g.bearing});
    const Ran ran = run("day.nmea", "Runden", true, reading);
    ASSERT_TRUE(ran.ok) << ran.log;
    const std::string page = test::read_document(path("day_Bericht.html"));

    // The log block's lap rows, from its header to the line of the best lap.
    const size_t head = ran.log.find("Runde  Art");
    ASSERT_NE(head, std::string::npos) << ran.log;
    std::vector<std::string> log_rows;
    for (size_t p = ran.log.find('\n', head) + 1; p < ran.log.size() && ran.log.compare(p, 8, "   Beste") != 0;) {
        const size_t end = ran.log.find('\n', p);
        log_rows.push_back(ran.log.substr(p, end - p));
        p = end + 1;
    }
    // The page opens with the laps: before the summary, the map and the charts.
    const size_t section = page.find("<section id=\"laps\">");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(section, page.find("<section id=\"summary\">"));
    EXPECT_LT(section, page.find("id=\"map\""));
    const std::string table = page.substr(section, page.find("</table>", section) - section);
    std::vector<std::string> page_rows;
    std::string best_row;
    for (size_t p = table.find("<tr", table.find("<tbody>")); p != std::string::npos; p = table.find("<tr", p + 1)) {
        page_rows.push_back(table.substr(p, table.find("</tr>", p) - p));
        if (page_rows.back().rfind("<tr class=\"best\">", 0) == 0) best_row = page_rows.back();
    }
    ASSERT_EQ(log_rows.size(), static_cast<size_t>(session.laps + 2)) << ran.log;  // and the out- and in-lap
    const auto log_times = times_by_row(log_rows);
    size_t times = 0;
    for (const auto& row : log_times) times += row.size();
    EXPECT_GE(times, static_cast<size_t>(session.laps) * 4) << "a lap's time and three sectors' a row";
    EXPECT_EQ(times_by_row(page_rows), log_times);
    const size_t best_line = ran.log.find("   Beste Runde: ");
    ASSERT_NE(best_line, std::string::npos);
    const std::string best = ran.log.substr(best_line + 16, ran.log.find('\n', best_line) - best_line - 16);
    EXPECT_EQ(best_row.rfind("<tr class=\"best\"><td>" + best.substr(0, best.find(' ')) + "</td>", 0), 0u) << best_row;
    EXPECT_NE(page.find("<p>Beste Runde: " + best + "</p>"), std::string::npos) << best;
    EXPECT_NE(page.find("<p>Theoretische Bestzeit: "), std::string::npos);

    // Each sector's best time among the Runde laps is marked, and only it; each timed lap's top
    // and lowest speed are those of the fixes between its true crossings.
    const std::vector<std::string> header = cells_of(table.substr(table.find("<thead>"), table.find("</thead>") - table.find("<thead>")), "th");
    const auto column = [&header](const std::string& name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t top = column("Höchst (km/h)"), low = column("Tiefst (km/h)"), sector1 = column("Sektor 1");
    ASSERT_LT(low, header.size());
    ASSERT_LT(sector1, header.size());
    std::vector<double> crossings = session.true_crossings(session.finish);
    ASSERT_EQ(crossings.size(), static_cast<size_t>(session.laps) + 1);
    size_t timed = 0;
    for (size_t s = sector1; s < sector1 + 3; ++s) {
        std::string fastest;
        for (const std::string& row : page_rows)
            if (row.find("<td>Runde</td>") != std::string::npos) {
                const std::string t = cells_of(row, "td")[s];
                if (fastest.empty() || (t.size() < fastest.size() || (t.size() == fastest.size() && t < fastest))) fastest = t;
            }
        for (const std::string& row : page_rows) {
            const std::vector<std::string> c = cells_of(row, "td");
            const bool marked = row.find("<td class=\"sector-best\">" + c[s] + "</td>") != std::string::npos;
            EXPECT_EQ(marked, row.find("<td>Runde</td>") != std::string::npos && c[s] == fastest) << row;
        }
    }
    for (const std::string& row : page_rows) {
        const std::vector<std::string> c = cells_of(row, "td");
        if (c[0].empty()) continue;  // out- and in-lap
        const double from = crossings[timed], to = crossings[timed + 1];
        ++timed;
        double lowest = 1e9, highest = 0;
        for (const test::RideFix& f : session.fixes)
            if (f.t > from && f.t < to) lowest = std::min(lowest, f.kmh), highest = std::max(highest, f.kmh);
        EXPECT_NEAR(std::stod(c[top]), highest, 0.01) << row;
        EXPECT_NEAR(std::stod(c[low]), lowest, 0.01) << row;
    }
    EXPECT_EQ(timed, static_cast<size_t>(session.laps));

    int laps = 0, best_laps = 0;
    for (size_t p = page.find("{\"n\":", section); p != std::string::npos; p = page.find("{\"n\":", p + 1)) {
        ++laps;
        const std::string lap = page.substr(p, page.find('}', p) - p);
        SCOPED_TRACE(lap.substr(0, 40));
        const std::vector<double> m = data_array(lap, "m"), v = data_array(lap, "v"), d = data_array(lap, "d");
        ASSERT_GE(m.size(), 100u);
        EXPECT_LE(m.size(), 1000u);
        EXPECT_EQ(v.size(), m.size());
        EXPECT_EQ(d.size(), m.size());
        EXPECT_EQ(m.front(), 0.0);
        EXPECT_NEAR(m.back(), session.circuit_length_m, 0.03 * session.circuit_length_m);
        EXPECT_TRUE(std::is_sorted(m.begin(), m.end()));
        const double furthest = *std::max_element(d.begin(), d.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        if (lap.find("\"best\":true") != std::string::npos) {
            ++best_laps;
            EXPECT_EQ(furthest, 0.0);
        } else {
            EXPECT_GT(std::fabs(furthest), 0.1);
        }
    }
    EXPECT_EQ(laps, session.laps);
    EXPECT_EQ(best_laps, 1);

    // Without Runden the page has no such section; a ride that is no circuit says so there.
    ASSERT_TRUE(run("day.nmea", "Statistik", true).ok);
    EXPECT_EQ(test::read_document(path("day_Bericht.html")).find("id=\"laps\""), std::string::npos);
    test::write_file(path("t.log"), test::ride_log(test::sampled(120, 1, [](double t) {
                         RideFix f{};
                         f.y = 15 * t;  // due north, no way back
                         f.kmh = 54;
                         f.alt = 300;
                         return f;
                     })));
    ASSERT_TRUE(run("t.log", "Runden", true).ok);
    const std::string none = test::read_document(path("t_Bericht.html"));
    EXPECT_NE(none.find("<section id=\"laps\">\n<h2>Runden</h2>\n<p class=\"note\">keine Runden erkannt (keine "
                        "Rundstrecke: die Fahrt kommt an ihrer schnellsten Stelle nicht wieder vorbei)</p>\n<p>Start/Ziel: "),
              std::string::npos)
        << none.substr(none.find("<section id=\"laps\">"), 400);
    EXPECT_EQ(none.find(",\"laps\":"), std::string::npos);
}

// A track day in one log: six sessions, each out of a pit box, with its pit
// stop of 40 s and into a box beyond the line, and an hour between them in
// the paddock with the receiver standing there, its noise on. The page's
// ride chart ends where Statistik's Strecke is, both at the true length of
// the riding; each timed lap's distance axis is that lap's true length,
// the Box laps' too: neither a stop nor the standing lengthens a distance.
TEST_F(ReportRunTest, OneDistanceThatTheStandingDoesNotLengthen) {
    constexpr int hz = 10, sessions = 6;
    std::vector<RideFix> day;
    std::vector<double> true_laps_m;
    double riding_m = 0;
    test::LogFormat format;
    Reading reading;
    for (int k = 0; k < sessions; ++k) {
        test::SessionOptions options;
        options.hz = hz;
        options.seed = 11 + static_cast<std::uint64_t>(k);
        options.pit_start = options.pit_end = true;
        const test::TrackSession s = test::simulate_session(options);
        const double offset = day.empty() ? 0.0 : day.back().t + 1.0 / hz;
        for (RideFix f : s.fixes) {
            f.t += offset;
            day.push_back(f);
        }
        riding_m += s.path_m(0, s.fixes.back().t);
        // Its timed laps: from line to line, the first and the last crossing on the track.
        const std::vector<double> racing = s.racing_crossings(s.finish);
        std::vector<double> line;
        for (double t : s.true_crossings(s.finish))
            if (t >= racing.front() && t <= racing.back()) line.push_back(t);
        for (std::size_t l = 1; l < line.size(); ++l) true_laps_m.push_back(s.path_m(line[l - 1], line[l]));
        if (k + 1 < sessions) {
            const std::vector<RideFix> paddock = test::standing_receiver(s, day.back().t + 1.0 / hz, 3600, hz, 100 + k);
            day.insert(day.end(), paddock.begin(), paddock.end());
        }
        if (k == 0) {
            format = s.format;
            reading.laps.finish = Gate{s.finish.north, s.finish.east, s.finish.bearing};
        }
    }
    test::write_file(path("day.nmea"), test::ride_log(day, 47.0, 15.4, format));
    const Ran ran = run("day.nmea", "Statistik:Runden", true, reading);
    ASSERT_TRUE(ran.ok) << ran.log;
    const std::string page = test::read_document(path("day_Bericht.html"));

    const size_t strecke = ran.log.find("Strecke:");
    ASSERT_NE(strecke, std::string::npos) << ran.log;
    const double statistik_km = std::stod(ran.log.substr(strecke + 8));
    const std::vector<double> km = data_array(page, "km");
    ASSERT_FALSE(km.empty());
    EXPECT_NEAR(km.back(), statistik_km, 0.01 * statistik_km);
    EXPECT_NEAR(km.back(), riding_m / 1000, 0.02 * riding_m / 1000);
    EXPECT_NEAR(statistik_km, riding_m / 1000, 0.02 * riding_m / 1000);

    std::vector<double> axis_m;
    const size_t laps = page.find("\"laps\":[");
    ASSERT_NE(laps, std::string::npos);
    // Each lap's object, from its number on (it holds no braces).
    for (size_t p = page.find("\"n\":", laps); p != std::string::npos; p = page.find("\"n\":", p + 1)) {
        const std::vector<double> m = data_array(page.substr(p, page.find('}', p) - p), "m");
        ASSERT_FALSE(m.empty());
        axis_m.push_back(*std::max_element(m.begin(), m.end()));
    }
    ASSERT_EQ(axis_m.size(), true_laps_m.size());
    for (std::size_t l = 0; l < axis_m.size(); ++l) {
        EXPECT_NEAR(axis_m[l], true_laps_m[l], 0.01 * true_laps_m[l]) << "timed lap " << l + 1 << " of the day";
    }
}

TEST_F(ReportRunTest, LogWithoutFixesSaysSoOnItsPage) {
    test::write_file(path("empty.log"), "nothing here\n");
    ASSERT_TRUE(run("empty.log", "GPX", true).ok);
    const std::string page = test::read_document(path("empty_Bericht.html"));
    EXPECT_NE(page.find(std::string(no_rmc_text)), std::string::npos);
    EXPECT_EQ(page.find("id=\"map\""), std::string::npos);
}

// A log of positions without usable RMC sentences: the map and the altitude
// chart from its good GGA sentences (across midnight, a fix of quality 0
// and a two-dimensional one among them), the no-RMC text kept; speed, lean
// and G left off the page.
TEST_F(ReportRunTest, PositionsWithoutRmcSentencesGetTheMapAndTheAltitudes) {
    // The log's first and last lines are never read.
    std::string gga_only = "first line\n" + test::gga("235959.0", 48.2, 16.3, 1, 170.0) + "\n" +
                           test::gga("235959.5", 48.3, 16.3, 0, 999.0) + "\n" +
                           test::gga("000000.0", 48.2001, 16.3, 2, 171.5) + "\n";
    std::string two_d = test::gga("000001.0", 48.2002, 16.3001, 1, 0.0);
    two_d.replace(two_d.find(",0.0,M,"), 7, ",,M,");
    gga_only += test::with_checksum(two_d.substr(1, two_d.find('*') - 1)) + "\n" +
                test::gga("000002.0", 48.2003, 16.3002, 1, 172.0) + "\n";
    const std::string last = "last line\n";
    // An RMC sentence before any GGA one: no fix either.
    const std::string rmc_first = "first line\n" + test::rmc("235958.0", "311226", 48.2, 16.3, 10.0) + "\n";
    const struct {
        const char* name;
        std::string log;
        const char* why;
    } logs[] = {{"gga_only", gga_only + last, "Das Log hat keine RMC-Sätze, aber Positionen aus GGA-Sätzen: "},
                {"rmc_first", rmc_first + gga_only.substr(gga_only.find('\n') + 1) + last,
                 "Kein RMC-Satz des Logs ergibt einen Fix, aber das Log hat Positionen aus GGA-Sätzen: "}};
    for (const auto& l : logs) {
        SCOPED_TRACE(l.name);
        test::write_file(path(std::string(l.name) + ".log"), l.log);
        ASSERT_TRUE(run(std::string(l.name) + ".log", "GPX", true).ok);
        const std::string page = test::read_document(path(std::string(l.name) + "_Bericht.html"));
        if (std::string_view(l.name) == "gga_only") {
            EXPECT_NE(page.find(std::string(no_rmc_text)), std::string::npos);
        }
        EXPECT_NE(page.find("id=\"map\""), std::string::npos);
        EXPECT_NE(page.find(l.why), std::string::npos);
        EXPECT_NE(page.find("keine Geschwindigkeit"), std::string::npos);
        EXPECT_NE(page.find("kein Datum"), std::string::npos);
        EXPECT_NE(page.find("id=\"chart-h\""), std::string::npos);
        for (const char* gone : {"id=\"chart-v\"", "id=\"chart-lean\"", "id=\"chart-g\"", "id=\"r-v\"", "km/h</li>"})
            EXPECT_EQ(page.find(gone), std::string::npos) << gone;
        EXPECT_NE(page.find("\"h\":[170.0,171.5,null,172.0]"), std::string::npos);
        EXPECT_NE(page.find("\"t\":[0.0,1.0,2.0,3.0]"), std::string::npos);
        EXPECT_NE(page.find("\"clock\":[\"23:59:59.0\",\"00:00:00.0\",\"00:00:01.0\",\"00:00:02.0\"]"),
                  std::string::npos);
        EXPECT_NE(page.find("\"positionsOnly\":true"), std::string::npos);
        EXPECT_NE(page.find("Höchster Punkt: 172.0 m"), std::string::npos);
    }
    // A log with fixes keeps its page as it was.
    test::write_file(path("t.log"), test::ride_log(circle(1, 120, 1)));
    ASSERT_TRUE(run("t.log", "GPX", true).ok);
    const std::string ride = test::read_document(path("t_Bericht.html"));
    EXPECT_EQ(ride.find("\"positionsOnly\":true"), std::string::npos);
    EXPECT_EQ(ride.find("positions-note"), std::string::npos);
    EXPECT_NE(ride.find("id=\"chart-v\""), std::string::npos);
}

TEST_F(ReportRunTest, CommandLineWritesThePageWithGpxAloneAndRefusesItWithZip) {
    test::write_file(path("t.log"), test::ride_log(circle(1, 120, 1)));
    const test::CliResult r = test::run_cli({"--report", "--gpx", "t.log"}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("   Report: t_Bericht.html\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(path("t.gpx")));
    EXPECT_TRUE(fs::exists(path("t_Bericht.html")));
    EXPECT_EQ(test::run_cli({"--report", "--zip", "t.gpx"}, dir_).status, 2);
    // A summary table must not be the page the run will write.
    const test::CliResult csv = test::run_cli({"--report", "--summary-csv", "t_Bericht.html", "t.log"}, dir_);
    EXPECT_EQ(csv.status, 2);
    EXPECT_NE(csv.err.find("--summary-csv"), std::string::npos) << csv.err;
}

}  // namespace
