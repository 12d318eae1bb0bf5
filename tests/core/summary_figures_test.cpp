// The trip summary's figures agree with one another: times of one stretch of
// consistent time, a distance that the speeds allow, no time named for a
// peak that no fix had to reach, and a lean that says how it was found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "summary/summary_view.h"
#include "app/core/log.h"
#include "app/core/run.h"
#include "common/constants.h"
#include "summary/summary_csv.h"
#include "summary/summary_log.h"
#include "support/ride_log.h"
#include "support/test_support.h"
#include "fixes/fix_stream.h"
#include "summary/trip_summary.h"
#include "summary/trip_summary_texts.h"
#include "text/xml_text.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::RideFix;

namespace {

// Rows by label; the notes ("Hinweis") joined by line feeds.
using Rows = std::map<std::string, std::string>;

Rows rows_of(const TripSummary& s, const SettingNames& names = {}) {
    Rows out;
    for (const SummaryRow& r : summary_rows(s, names)) {
        std::string& v = out[r.label];
        v += (v.empty() ? "" : "\n") + r.value;
    }
    return out;
}

// The number a row begins with; NaN when it has none.
double number_of(const std::string& text) {
    try {
        return std::stod(text);
    } catch (...) {
        return std::nan("");
    }
}

// A window names its check boxes where a command line names its options.
SettingNames window_words() {
    SettingNames names;
    names.all_talkers = "\"Alle Empf\xC3\xA4nger\"";
    names.precise_lean = "\"Detailspur: Schr\xC3\xA4glage aus Kurs\"";
    return names;
}
struct WindowWords : test::RecordingHost {
    SettingNames setting_names() const override { return window_words(); }
};

// A ride around a circle of `R` metres at `kmh`, a fix a second.
std::string circle(double R, double kmh) {
    return test::ride_log(test::sampled(20, 1, [=](double t) {
        const double v = kmh / 3.6, a = v * t / R;
        return RideFix{0, R * std::sin(a), R - R * std::cos(a), kmh, 200.0, std::fmod(90 - a * 180 / pi + 720, 360)};
    }));
}

class SummaryFigures : public test::ScratchDir {
protected:
    TripSummary summary_of(const std::string& log, const Reading& reading = {}) {
        test::write_file(path("t.log"), log);
        test::RecordingHost host;
        return summarize(path("t.log"), host, reading).summary;
    }
    // The detail track's running distance at its last fix.
    double track_km(const fs::path& log) {
        test::RecordingHost host;
        double km = 0;
        for_each_fix(log, host, [&](const Detail& d, const DerivedFix&) { km = d.Distance_all; });
        return km;
    }
};

// North-east at 36 km/h, 10 m a second.
RideFix along(double t) {
    const double d = 10 * t / std::sqrt(2.0);
    return RideFix{t, d, d, 36.0, 200.0};
}

// A receiver's position noise of a few metres, the same for every run.
double wobble(double t, double k) { return 3 * std::sin(1.7 * t + k) * std::cos(0.61 * t); }

// Seconds of "h:mm:ss"; -1 for anything else.
long long seconds_of(const std::string& hms) {
    long long h = 0, m = 0, s = 0;
    char c1 = 0, c2 = 0;
    if (std::sscanf(hms.c_str(), "%lld%c%lld%c%lld", &h, &c1, &m, &c2, &s) != 5 || c1 != ':' || c2 != ':') return -1;
    return h * 3600 + m * 60 + s;
}

// No average above the highest speed, no negative or absurd duration, no
// more pause than time.
void expect_consistent(const Rows& r) {
    const double top = number_of(r.at("H\xC3\xB6" "chstgeschwindigkeit"));
    for (const char* average : {"Schnitt Fahrzeit", "Schnitt gesamt"}) {
        const double v = number_of(r.at(average));
        if (!std::isnan(v)) {
            EXPECT_LE(v, top) << average << " " << r.at(average);
        }
    }
    for (const char* duration : {"Gesamtzeit", "Fahrzeit"}) {
        const std::string& d = r.at(duration);
        EXPECT_TRUE(d == "unbekannt" || (d.find('-') == std::string::npos && number_of(d) < 48)) << duration << " " << d;
    }
    const std::string& pauses = r.at("Pausen");
    if (pauses != "keine") {
        const long long paused = seconds_of(pauses.substr(pauses.find("zusammen ") + 9));
        EXPECT_GE(paused, 0) << pauses;
        EXPECT_LE(paused, seconds_of(r.at("Gesamtzeit"))) << pauses << " of " << r.at("Gesamtzeit");
    }
}

}  // namespace

// Where the time runs back or jumps ahead by more than a day, the times,
// distance and pauses are those of the longest stretch of consistent time,
// and a note says so; a fix a little out of order stays in its stretch.
TEST_F(SummaryFigures, TimeThatRunsBackOrJumpsCoversOneStretch) {
    const auto ride = test::sampled(120, 1, [](double t) { return along(t); });
    const std::string once = test::ride_log(ride);
    // A cold start: the first ten fixes a year early.
    std::string cold = once;
    for (size_t at = 0, k = 0; k < 10 && (at = cold.find(",140626,", at)) != std::string::npos; ++k) {
        cold.replace(at, 8, ",140625,");
    }
    auto swapped = ride;
    std::swap(swapped[50], swapped[51]);
    // Half a minute, then the same ride on from there, `gap` seconds after the start
    // (local times are Europe/Vienna: ctest sets TZ).
    auto later = [&](double gap) {
        std::vector<RideFix> out(ride.begin(), ride.begin() + 31);
        for (const RideFix& f : ride) {
            RideFix g = along(f.t + 31);
            g.t = gap + f.t;
            out.push_back(g);
        }
        return out;
    };
    const struct {
        const char* name;
        std::string log;
        const char* start;
        const char* elapsed;
        const char* km;
        const char* note;  // a part of the note; "" for none
    } cases[] = {
        {"the log twice", once + once, "14.06.2026 12:00:00.0", "0:02:00", "1.200 km",
         "Zeit springt 1 Mal (zur\xC3\xBC" "ck oder um mehr als einen Tag vor): Zeiten, Strecke, Anstieg, Abstieg "
         "und Pausen der l\xC3\xA4ngsten Folge stimmiger Zeit, 121 von 242 Fixes"},
        {"a cold start a year early", cold, "14.06.2026 12:00:10.0", "0:01:50", "1.100 km",
         "Zeit springt 1 Mal"},
        {"two fixes swapped", test::ride_log(swapped), "14.06.2026 12:00:00.0", "0:02:00", "1.200 km",
         "Zeit l\xC3\xA4uft 1 Mal bis zu einer Minute zur\xC3\xBC" "ck (Fixes au\xC3\x9F" "er der Reihe)"},
        {"23 hours' gap", test::ride_log(later(23 * 3600.0)), "14.06.2026 12:00:00.0", "23:02:00", "1.510 km", ""},
        {"two days' gap", test::ride_log(later(48 * 3600.0)), "16.06.2026 12:00:00.0", "0:02:00", "1.200 km",
         "121 von 152 Fixes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows r = rows_of(summary_of(c.log));
        EXPECT_EQ(r.at("Start"), c.start);
        EXPECT_EQ(r.at("Gesamtzeit"), c.elapsed);
        EXPECT_EQ(r.at("Strecke"), c.km);
        expect_consistent(r);
        const std::string note = r.count("Hinweis") ? r.at("Hinweis") : "";
        if (*c.note) {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
}

// A standing receiver goes nowhere, whatever its positions' noise, and no
// average is ever above the highest speed, while a ride keeps the detail
// track's distance.
TEST_F(SummaryFigures, DistanceAgreesWithTheSpeeds) {
    const struct {
        const char* name;
        std::vector<RideFix> ride;
        double km_min, km_max;  // the summary's distance, against the track's
        double truth_km = -1;  // the ride's, where it is known
    } cases[] = {
        {"standing, speed 0, positions wandering",
         test::sampled(120, 1, [](double t) { return RideFix{t, wobble(t, 0), wobble(t, 2), 0.0, 200.0}; }), 0, 0},
        {"standing, speed noise of 0.4 km/h",
         test::sampled(120, 1, [](double t) { return RideFix{t, wobble(t, 0), wobble(t, 2), 0.4 * std::abs(std::sin(t)), 200.0}; }),
         0, 0.05},
        // Too short for a pause: the stop is time of the ride, but the
        // standing receiver's wandering and its speed noise of up to 2 km/h
        // are no way.
        {"a ride with a stop of 45 s at the lights",
         test::sampled(165, 1, [](double t) {
             if (t <= 60) return along(t);
             if (t > 105) return along(t - 45);
             const RideFix at = along(60);
             return RideFix{t, at.x + wobble(t, 0) / 6, at.y + wobble(t, 2) / 6, 2 * std::abs(std::sin(t)), 200.0};
         }),
         0, 1, 1.2},
        // A minute's ride, then ten minutes creeping in circles of 15 m:
        // a pause, whose creeping is no distance of the ride.
        {"a ride, then creeping in a pause",
         test::sampled(660, 1, [](double t) {
             if (t <= 60) return along(t);
             const RideFix end = along(60);
             const double a = (t - 60) / 15.0 * (3 / 3.6);
             return RideFix{t, end.x + 15 * std::sin(a), end.y + 15 - 15 * std::cos(a), 3.0, 200.0};
         }),
         0.5, 0.6},
        // Two minutes at the pit, a lap of 2 km, back into the same box for
        // almost five minutes: the track's pause runs from the first stop to
        // the last, the lap between is riding all the same.
        {"a lap out of a pause's box and back",
         test::sampled(600, 1, [](double t) {
             constexpr double R = 2000 / (2 * pi);
             if (t <= 120 || t >= 320) return RideFix{t, 0, 0, 0.0, 200.0};
             const double a = (t - 120) / 200.0 * 2 * pi;
             return RideFix{t, R * std::sin(a), R - R * std::cos(a), 36.0, 200.0};
         }),
         0.97, 1.0},
        {"a ride with a metre of noise",
         test::sampled(300, 1, [](double t) {
             RideFix f = along(t);
             f.x += wobble(t, 0) / 3;
             f.y += wobble(t, 1) / 3;
             return f;
         }),
         0.97, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = test::ride_log(c.ride);
        const Rows r = rows_of(summary_of(log));
        expect_consistent(r);
        const double km = number_of(r.at("Strecke")), track = track_km(path("t.log"));
        EXPECT_GE(km, c.km_min * track - 0.0005) << track;
        EXPECT_LE(km, c.km_max * track + 0.0005) << track;
        if (c.truth_km >= 0) {
            EXPECT_NEAR(km, c.truth_km, 0.002);
        }
    }
}

// A peak that is only the value at rest (no speed, no lean, 1 G) names no
// time, in the rows and in the CSV; one that a fix reached names its time.
TEST_F(SummaryFigures, PeaksAtRestNameNoTime) {
    const std::string standing =
        test::ride_log(test::sampled(30, 1, [](double t) { return RideFix{t, 0, 0, 0.0, 200.0}; }));
    constexpr double R = 100.0, v = 15.0, a0 = pi / 4 - 0.45;
    const std::string curve = test::ride_log(test::sampled(6, 1, [&](double t) {
        const double a = a0 + v * t / R;
        return RideFix{0, R * (std::sin(a) - std::sin(a0)), R * (std::cos(a0) - std::cos(a)), v * 3.6, 200.0,
                       std::fmod(90 - a * 180 / pi + 360, 360)};
    }));
    const struct {
        const char* name;
        std::string log;
        bool times;
    } cases[] = {{"standing", standing, false}, {"a curve", curve, true}};
    const std::vector<std::string> header = summary_csv_header();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TripSummary s = summary_of(c.log);
        const Rows r = rows_of(s);
        for (const char* peak : {"H\xC3\xB6" "chstgeschwindigkeit", "Max. Schr\xC3\xA4glage", "Max. G"}) {
            EXPECT_EQ(r.at(peak).find(" um ") != std::string::npos, c.times) << peak << ": " << r.at(peak);
        }
        const std::vector<std::string> row = summary_csv_values("t.log", s);
        for (size_t k = 0; k < header.size(); ++k) {
            if (header[k].rfind("Zeit ", 0) == 0) {
                EXPECT_EQ(row[k].empty(), !c.times) << header[k];
            }
        }
    }
}

// Statistik's lean comes from speed and course, whatever else the run
// draws. Beside a detail track whose placemarks show the three-fix radius's
// lean, it names that one too, with its method, and marks it where it is
// beyond what tyres give (1.5 g across), naming the setting that gives the
// detail track the lean from the course too, in the host's words.
TEST_F(SummaryFigures, LeanFromTheCourseNamesTheDetailTracksRadius) {
    Reading course;
    course.precise_lean = true;
    const double truth = std::atan(15.0 * 15.0 / 100 / gravity) * 180 / pi;  // 54 km/h on 100 m: 12.9 degrees
    const std::string marked =
        "Schr\xC3\xA4glage der Detailspur \xC3\xBC" "ber 56.3 Grad (mehr als 1.5 g quer) schafft kein Reifen";
    const struct {
        const char* name;
        std::string log;
        const char* choice;
        Reading reading;
        bool window;
        const char* track;  // how the detail track's row ends; "" for none
        const char* note;   // "" for none
    } cases[] = {
        {"a 100 m curve at 54 km/h, Statistik alone", circle(100, 54), "Statistik", {}, false, "", ""},
        {"beside the detail track", circle(100, 54), "Details_Speed_G-Force:Statistik", {}, false,
         " aus Kurvenradius durch drei Fixes (genauer mit --precise-lean)", ""},
        {"the same in the window", circle(100, 54), "Details_Speed_G-Force:Statistik", {}, true,
         " aus Kurvenradius durch drei Fixes (genauer mit \"Detailspur: Schr\xC3\xA4glage aus Kurs\")", ""},
        {"beside a detail track from the course", circle(100, 54), "Details_Speed_G-Force:Statistik", course, false,
         "", ""},
        {"a 12 m curve at 54 km/h, 1.9 g, beside the detail track", circle(12, 54), "Details_Speed_Speed:Statistik",
         {}, false, " aus Kurvenradius durch drei Fixes (unplausibel)", "genauer mit --precise-lean"},
        {"the same in the window", circle(12, 54), "Details_Speed_Speed:Statistik", {}, true,
         " aus Kurvenradius durch drei Fixes (unplausibel)", "genauer mit \"Detailspur: Schr\xC3\xA4glage aus Kurs\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.choice);
        test::write_file(path("t.log"), c.log);
        WindowWords window_host;
        test::RecordingHost cli_host;
        test::RecordingHost& host = c.window ? window_host : cli_host;
        Log log(host);
        FileList files{path("t.log").u8string()};
        std::optional<TripSummary> s;
        ASSERT_TRUE(KML_Erstellen(c.choice, files, log, c.reading, [&](const std::string&, const TripSummary& got) {
            s = got;
        })) << host.errors;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename() != "t.log") fs::remove(e.path());
        }
        ASSERT_TRUE(s);
        const Rows r = rows_of(*s, host.setting_names());
        EXPECT_EQ(r.at("Schr\xC3\xA4glage aus"), "Geschwindigkeit und Kurs");
        for (const char* peak : {"Max. Schr\xC3\xA4glage", "Max. G"}) {
            EXPECT_EQ(r.at(peak).find("unplausibel"), std::string::npos) << r.at(peak);
        }
        if (c.log == circle(100, 54)) {
            EXPECT_NEAR(number_of(r.at("Max. Schr\xC3\xA4glage")), truth, 1.0);
            EXPECT_NEAR(number_of(r.at("Max. Schr\xC3\xA4glage links")), truth, 1.0);  // it turns left
            EXPECT_EQ(number_of(r.at("Max. Schr\xC3\xA4glage rechts")), 0.0);
        }
        const char* const row = "Max. Schr\xC3\xA4glage Detailspur";
        ASSERT_EQ(r.count(row), *c.track != '\0' ? 1u : 0u);
        if (r.count(row)) {
            const std::string& v = r.at(row);
            EXPECT_TRUE(v.size() > std::strlen(c.track) &&
                        v.compare(v.size() - std::strlen(c.track), std::string::npos, c.track) == 0)
                << v;
            // The radius through three fixes of a circle is the circle's, to
            // the resolution of the positions printed.
            if (c.log == circle(100, 54)) {
                EXPECT_NEAR(number_of(v), truth, 0.5) << v;
            }
        }
        const std::string note = r.count("Hinweis") ? r.at("Hinweis") : "";
        const bool implausible = *c.note != '\0';
        EXPECT_EQ(note.find(marked) != std::string::npos, implausible) << note;
        if (implausible) {
            EXPECT_GT(number_of(r.at(row)), 56.3);
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        }
        // The CSV keeps its columns, whatever else the run drew: the lean
        // from the course, and no note of a detail track that its rows can't name.
        const std::vector<std::string> header = summary_csv_header(), values = summary_csv_values("t.log", *s);
        for (size_t k = 0; k < header.size(); ++k) {
            if (header[k] == "Max. Schr\xC3\xA4glage (Grad)") {
                EXPECT_EQ(number_of(values[k]), number_of(r.at("Max. Schr\xC3\xA4glage")));
            }
        }
        EXPECT_EQ(values.back(), "");
    }
}

// The run takes the words for the setting from its host and hands them to
// every text that names it beside a detail track: the log's summary, the
// document's Statistik, the ride report. The window's words, or the
// command line's; Profil says which lean its arrays hold.
TEST_F(SummaryFigures, TheRunsHostNamesTheSettingInEveryText) {
    test::write_file(path("t.log"), circle(100, 54));
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "command line");
        const std::string words = window ? "\"Detailspur: Schr\xC3\xA4glage aus Kurs\"" : "--precise-lean";
        const std::string said = "genauer mit " + words;
        std::string escaped;
        append_html_escaped(escaped, said);
        WindowWords window_host;
        test::RecordingHost cli_host;
        test::RecordingHost& host = window ? window_host : cli_host;
        Log log(host);
        FileList files{path("t.log").u8string()};
        ASSERT_TRUE(KML_Erstellen("Details_Speed_Speed:Statistik:Profil", files, log, {}, {}, nullptr, nullptr, {}, true));
        EXPECT_NE(host.text.find(said), std::string::npos) << host.text;
        const std::string kml = test::read_document(path("t_Details_Sp_Sp.kml"));
        EXPECT_NE(kml.find(escaped), std::string::npos);  // in the placemark's table
        std::string description = "<description>";
        append_xml_escaped(description, "Schr\xC3\xA4glage aus Geschwindigkeit und Kurs");
        EXPECT_NE(kml.find(description + "</description>"), std::string::npos);  // the profile's
        const std::string page = test::read_document(path("t_Bericht.html"));
        EXPECT_NE(page.find(escaped), std::string::npos);
        EXPECT_EQ(page.find(window ? "--precise-lean" : "aus Kurs&quot;"), std::string::npos);
        fs::remove(path("t_Details_Sp_Sp.kml"));
        fs::remove(path("t_Bericht.html"));
    }
}

// The real receivers' logs: every summary's figures agree, moving logs keep
// most of the detail track's distance (less the steps that the speeds or
// the pauses leave out), and the named cases say what they are.
TEST_F(SummaryFigures, CorpusLogsAgree) {
    std::vector<fs::path> logs;
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (e.is_regular_file() && e.path().filename() != "README.md") logs.push_back(e.path());
    }
    ASSERT_GE(logs.size(), 20u);
    // Ten copies of a ride's log one after the other: its times repeat.
    const fs::path ride = test::corpus_dir() / "no-licence-stated" / "20090804-174057.nmea";
    std::string repeated;
    for (int k = 0; k < 10; ++k) repeated += test::read_file(ride);
    test::write_file(path("repeated.nmea"), repeated);
    logs.push_back(path("repeated.nmea"));

    std::map<std::string, Rows> named;
    for (const fs::path& log : logs) {
        SCOPED_TRACE(log.string());
        test::RecordingHost host;
        const TripSummary s = summarize(log, host).summary;
        const std::string name = log.parent_path().filename().string() + "/" + log.filename().string();
        if (s.fixes == 0) {
            std::string& logged = named[name]["(none)"];
            for (const std::string& line : summary_log_lines(s, {})) logged += line + "\n";
            continue;
        }
        const Rows r = rows_of(s);
        named[name] = r;
        expect_consistent(r);
        // The lean from the course is never beyond what tyres give.
        EXPECT_LE(number_of(r.at("Max. Schr\xC3\xA4glage")), implausible_lean_deg) << r.at("Max. Schr\xC3\xA4glage");
        const double track = track_km(log), km = number_of(r.at("Strecke"));
        EXPECT_LE(km, track + 0.0005);
        if (track > 1 && log.filename() != "repeated.nmea") {
            EXPECT_GE(km, 0.8 * track) << track;
        }
    }
    const Rows& cold = named.at("gpsd/gp-320fw-2019-04-07-coldboot.log");
    EXPECT_EQ(cold.at("Start"), cold.at("Ende"));  // a stretch of one fix
    EXPECT_EQ(cold.at("Gesamtzeit"), "0:00:00");
    EXPECT_NE(cold.count("Hinweis") ? cold.at("Hinweis").find("Zeit springt 2 Mal") : std::string::npos,
              std::string::npos);

    const Rows& once = named.at("no-licence-stated/20090804-174057.nmea");
    const Rows& ten = named.at(path("repeated.nmea").parent_path().filename().string() + "/repeated.nmea");
    EXPECT_FALSE(once.count("Hinweis"));
    EXPECT_EQ(ten.at("Strecke"), once.at("Strecke"));
    EXPECT_LE(std::abs(seconds_of(ten.at("Gesamtzeit")) - seconds_of(once.at("Gesamtzeit"))), 1);
    EXPECT_NE(ten.count("Hinweis") ? ten.at("Hinweis").find("Zeit springt 9 Mal") : std::string::npos,
              std::string::npos);

    EXPECT_EQ(named.at("gpsd/hemi.log").at("(none)"), "   Statistik: keine RMC-S\xC3\xA4tze im Log\n");
    // Two logs whose three-fix radii follow the positions' noise: beside
    // their detail track, Statistik names its lean and says what it is.
    for (const auto& [log, lean] : {std::pair{"qtpositioning/nmealog.txt", "61.2 Grad"},
                                    {"gps-measurement-tools/MTV.Local1.SPAN.20200206-181434.gga", "59.0 Grad"}}) {
        SCOPED_TRACE(log);
        fs::copy_file(test::corpus_dir() / log, path("beside.nmea"), fs::copy_options::overwrite_existing);
        fs::permissions(path("beside.nmea"), fs::perms::owner_write, fs::perm_options::add);
        test::RecordingHost host;
        Log l(host);
        FileList files{path("beside.nmea").u8string()};
        std::optional<TripSummary> s;
        ASSERT_TRUE(KML_Erstellen("Details_Speed_Speed:Statistik", files, l, {},
                                  [&](const std::string&, const TripSummary& got) { s = got; }));
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().rfind("beside_", 0) == 0) fs::remove(e.path());
        }
        ASSERT_TRUE(s);
        const Rows r = rows_of(*s);
        const std::string& track = r.at("Max. Schr\xC3\xA4glage Detailspur");
        EXPECT_EQ(track.rfind(lean, 0), 0u) << track;
        EXPECT_NE(track.find("(unplausibel)"), std::string::npos) << track;
        EXPECT_EQ(r.at("Max. Schr\xC3\xA4glage"), named.at(log).at("Max. Schr\xC3\xA4glage"));
        EXPECT_NE(r.count("Hinweis") ? r.at("Hinweis").find("genauer mit --precise-lean") : std::string::npos,
                  std::string::npos);
    }
}
