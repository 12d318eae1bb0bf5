#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/run.h"
#include "kml/kml_file.h"
#include "nmea/time_texts.h"
#include "support/ride_log.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace plenvix;
using plenvix::test::RideFix;

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// The value count of each array of the track, by name.
std::vector<std::pair<std::string, size_t>> arrays(const std::string& kml) {
    std::vector<std::pair<std::string, size_t>> out;
    const std::string open = "<gx:SimpleArrayData name=\"";
    for (size_t p = kml.find(open); p != std::string::npos; p = kml.find(open, p + 1)) {
        size_t name_end = kml.find('"', p + open.size());
        size_t end = kml.find("</gx:SimpleArrayData>", p);
        out.emplace_back(kml.substr(p + open.size(), name_end - p - open.size()),
                         count(kml.substr(p, end - p), "<gx:value>"));
    }
    return out;
}

// The track's times, each as a text that sorts as the time does: the
// seconds, then the fraction padded to nine digits.
std::vector<std::string> when_keys(const std::string& kml) {
    std::vector<std::string> out;
    for (size_t p = kml.find("<when>"); p != std::string::npos; p = kml.find("<when>", p + 1)) {
        std::string w = kml.substr(p + 6, kml.find("Z</when>", p) - p - 6);
        const size_t point = w.find('.');
        std::string fraction = point == std::string::npos ? "" : w.substr(point + 1);
        fraction.resize(9, '0');
        out.push_back(w.substr(0, point) + "." + fraction);
    }
    return out;
}

// The index of the first time that runs back behind the one before it, or -1.
long first_back(const std::vector<std::string>& keys) {
    for (size_t k = 1; k < keys.size(); ++k) {
        if (keys[k] < keys[k - 1]) return static_cast<long>(k);
    }
    return -1;
}

bool gdal_reads_kml() { return test::shell_tools && test::shell("ogrinfo --formats 2>/dev/null").find("LIBKML") != std::string::npos; }

class ProfileTest : public test::ScratchDir {
protected:
    // Runs `choice` over `name` and returns the KML document's text (from
    // inside its archive when it was packed).
    std::string convert(const std::string& name, const std::string& choice, const Reading& reading = {}) {
        test::RecordingHost host;
        Log log(host);
        FileList files{path(name).string()};
        EXPECT_TRUE(KML_Erstellen(choice, files, log, reading)) << host.errors;
        size_t at = host.text.find("   Output: ");
        if (at == std::string::npos) return "";
        output = host.text.substr(at + 11, host.text.find('\n', at) - at - 11);
        summary_fixes = 0;
        size_t fixes = host.text.find("      Fixes:");
        if (fixes != std::string::npos) summary_fixes = std::stoul(host.text.substr(fixes + 12, 30));
        if (output.size() > 4 && output.substr(output.size() - 4) == ".kmz") {
            auto m = test::members(path(output));
            return m.empty() ? "" : m[0].content;
        }
        return test::read_document(path(output));
    }
    std::string output;
    unsigned long summary_fixes = 0;
};

}  // namespace

TEST(UtcDatetime, OfAnInstantWithItsFraction) {
    struct Case {
        std::int64_t instant;
        const char* fraction;
        const char* text;  // nullptr: refused
    } cases[] = {
        {0, "", "1970-01-01T00:00:00Z"},
        {1159993552, "0", "2006-10-04T20:25:52Z"},
        {1159993552, "5", "2006-10-04T20:25:52.5Z"},
        {1159993552, "25", "2006-10-04T20:25:52.25Z"},
        {-1, "2", "1969-12-31T23:59:59.2Z"},
        {951782400, "", "2000-02-29T00:00:00Z"},
        {4102444799, "9", "2099-12-31T23:59:59.9Z"},
        {1159993552, "x", nullptr},
        {253402300800, "", nullptr},  // the year 10000
    };
    for (const auto& c : cases) {
        std::string out = "<";
        EXPECT_EQ(append_utc_datetime(out, c.instant, c.fraction), c.text != nullptr) << c.instant;
        EXPECT_EQ(out, std::string("<") + (c.text ? c.text : "")) << c.instant;
    }
}

TEST_F(ProfileTest, TrackWriterElementsInTheirOrder) {
    {
        KML_File kml(path("t.kml"), "", {}, {true, "\t<Schema id=\"S\"/>\n"});
        kml.folder_open("Profil");
        TrackArgs t;
        t.name = "P";
        kml.track_open(t);
        kml.track_write("\t\t\t\t<when>W</when>\n");
        kml.track_array_open("#S", "a");
        kml.track_write("v\n");
        kml.track_array_close();
        kml.track_array_open("#S", "b");
        kml.track_array_close();
        kml.track_close();
        kml.folder_close();
        kml.close();
    }
    EXPECT_EQ(test::read_document(path("t.kml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kml xmlns=\"http://earth.google.com/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
              "<Document>\n"
              "\t<open>0</open>\n"
              "\t<Schema id=\"S\"/>\n"
              "\t<Folder>\n\t\t<name>Profil</name>\n\t\t<open>0</open>\n\t\t<visibility>1</visibility>\n"
              "\t\t<Placemark>\n"
              "\t\t\t<name>P</name>\n"
              "\t\t\t<Style>\n\t\t\t\t<LineStyle>\n\t\t\t\t\t<color>ffffffff</color>\n\t\t\t\t\t<width>1</width>\n"
              "\t\t\t\t</LineStyle>\n\t\t\t</Style>\n"
              "\t\t\t<gx:Track>\n"
              "\t\t\t\t<altitudeMode>absolute</altitudeMode>\n"
              "\t\t\t\t<when>W</when>\n"
              "\t\t\t\t<ExtendedData>\n"
              "\t\t\t\t\t<SchemaData schemaUrl=\"#S\">\n"
              "\t\t\t\t\t\t<gx:SimpleArrayData name=\"a\">\n"
              "v\n"
              "\t\t\t\t\t\t</gx:SimpleArrayData>\n"
              "\t\t\t\t\t\t<gx:SimpleArrayData name=\"b\">\n"
              "\t\t\t\t\t\t</gx:SimpleArrayData>\n"
              "\t\t\t\t\t</SchemaData>\n"
              "\t\t\t\t</ExtendedData>\n"
              "\t\t\t</gx:Track>\n"
              "\t\t</Placemark>\n"
              "\t</Folder>\n"
              "</Document>\n</kml>");
}

// Without "Profil" the head is the plain one, whatever else is chosen.
TEST_F(ProfileTest, GoogleNamespaceAndSchemaOnlyWithTheProfile) {
    test::write_file(path("t.log"), test::nmea_log());
    const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<kml xmlns=\"http://earth.google.com/kml/2.2\">\n"
                              "<Document>\n"
                              "\t<name>t_Details_Sp_Sp.kml</name>\n"
                              "\t<open>0</open>\n"
                              "\t<Folder>\n";
    std::string doc = convert("t.log", "Details_Speed_Speed:Statistik");
    EXPECT_EQ(doc.substr(0, plain.size()), plain);
    EXPECT_EQ(count(doc, "gx:"), 0u);

    doc = convert("t.log", "Details_Speed_Speed:Profil");
    EXPECT_EQ(doc.find("<kml xmlns=\"http://earth.google.com/kml/2.2\" "
                       "xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n<Document>\n"),
              39u);
    size_t schema = doc.find("\t<Schema name=\"Profil\" id=\"Profil\">\n");
    EXPECT_LT(schema, doc.find("<Folder>"));
    EXPECT_EQ(count(doc, "<gx:SimpleArrayField "), 4u);
    EXPECT_NE(doc.find("<displayName>Schr\xC3\xA4glage (Grad)</displayName>"), std::string::npos);
}

// One time per fix, the fractions of 5 and 10 Hz kept as the log writes them
// (to the millisecond here) and whole seconds without one; the arrays as
// long as the track. It starts at the log's first fix, also where the
// logger writes a fix's RMC sentence before its GGA one (so that its first
// fix makes no record of its own).
TEST_F(ProfileTest, TimesAtFiveAndTenFixesASecond) {
    struct Case {
        int hz;
        bool rmc_first;
        std::vector<std::string> first_whens;
    } cases[] = {
        {1, false, {"2026-06-14T10:00:00Z", "2026-06-14T10:00:01Z"}},
        {5, false, {"2026-06-14T10:00:00Z", "2026-06-14T10:00:00.200Z", "2026-06-14T10:00:00.400Z"}},
        {10, false, {"2026-06-14T10:00:00Z", "2026-06-14T10:00:00.100Z", "2026-06-14T10:00:00.200Z"}},
        {1, true, {"2026-06-14T10:00:00Z", "2026-06-14T10:00:01Z"}},
        {10, true, {"2026-06-14T10:00:00Z", "2026-06-14T10:00:00.100Z", "2026-06-14T10:00:00.200Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + (c.rmc_first ? " Hz, RMC first" : " Hz"));
        auto ride = test::sampled(30, c.hz, [](double t) { return RideFix{0, 0, 10 * t, 36, 200 + t}; });
        test::LogFormat format;
        format.rmc_first = c.rmc_first;
        test::write_file(path("t.log"), test::ride_log(ride, 48.2, 16.3, format));
        const std::string doc = convert("t.log", "Profil");
        EXPECT_EQ(output, "t_Profil.kml");
        size_t at = doc.find("<when>");
        for (const std::string& w : c.first_whens) {
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(doc.substr(at + 6, doc.find('<', at + 6) - at - 6), w);
            at = doc.find("<when>", at + 1);
        }
        EXPECT_EQ(count(doc, "<when>"), ride.size());
        EXPECT_EQ(count(doc, "<gx:coord>"), ride.size());
        for (const auto& [name, n] : arrays(doc)) EXPECT_EQ(n, ride.size()) << name;
        EXPECT_NE(doc.find("<gx:coord>16.3 48.2 200.0</gx:coord>"), std::string::npos);
    }
}

// The track says by which method its lean array was found, whatever the
// detail track's is, and the document stays valid with it.
TEST_F(ProfileTest, TrackNamesItsLeanMethod) {
    auto ride = test::sampled(30, 1, [](double t) { return RideFix{0, 7 * t, 7 * t, 36, 200, 45}; });
    test::write_file(path("t.log"), test::ride_log(ride));
    Reading course;
    course.precise_lean = true;
    const std::string description = "<description>Schr\xC3\xA4glage aus Geschwindigkeit und Kurs</description>";
    for (const Reading& reading : {Reading{}, course}) {
        SCOPED_TRACE(reading.precise_lean ? "the detail track's lean from the course too" : "by default");
        const std::string doc = convert("t.log", "Profil", reading);
        EXPECT_NE(doc.find("\t\t\t<name>Profil</name>\n\t\t\t" + description + "\n"), std::string::npos)
            << doc.substr(0, 2000);
        std::string errors;
        EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors;
    }
}

TEST_F(ProfileTest, LogWithoutFixesLeavesTheFolderEmpty) {
    test::write_file(path("t.log"), "no\nfix\nhere\n");
    const std::string doc = convert("t.log", "Profil");
    EXPECT_NE(doc.find("\t\t<name>Profil</name>\n\t\t<open>0</open>\n\t\t<visibility>1</visibility>\n\t</Folder>\n"),
              std::string::npos)
        << doc;
    std::string errors;
    EXPECT_TRUE(test::valid_kml(path(output), path("checked.kml"), errors)) << errors;
}

// Every real log, read by default and with the reading of every talker: the
// document validates against the KML and the Google extension schemas, the
// track has a time, a coordinate and four values per fix, and GDAL's LIBKML
// driver reads it as a line with a point each.
TEST_F(ProfileTest, CorpusLogsValidateAndCountAlike) {
    const bool gdal = gdal_reads_kml();
    std::vector<fs::path> logs;
    for (const auto& e : fs::recursive_directory_iterator(test::corpus_dir())) {
        if (e.is_regular_file() && e.path().filename() != "README.md") logs.push_back(e.path());
    }
    logs.push_back(fs::path(PLENVIX_SOURCE_DIR) / "samples" / "ride.nmea");
    ASSERT_GE(logs.size(), 20u);
    size_t tracks[2] = {0, 0};
    for (const bool all_talkers : {false, true}) {
        Reading reading;
        reading.all_talkers = all_talkers;
        for (const auto& log : logs) {
            SCOPED_TRACE(log.string() + (all_talkers ? " (every talker)" : ""));
            const std::string name = log.parent_path().filename().string() + "-" + log.filename().string();
            fs::copy_file(log, path(name));
            // The corpus is read-only, and Windows refuses to delete a read-only copy.
            fs::permissions(path(name), fs::perms::owner_write, fs::perm_options::add);
            const std::string doc = convert(name, "Statistik:Profil", reading);
            ASSERT_FALSE(doc.empty());
            test::write_file(path("doc.kml"), doc);
            std::string errors;
            EXPECT_TRUE(test::valid_kml(path("doc.kml"), path("checked.kml"), errors)) << errors.substr(0, 2000);

            const size_t whens = count(doc, "<when>");
            EXPECT_EQ(count(doc, "<gx:coord>"), whens);
            auto a = arrays(doc);
            EXPECT_EQ(a.size(), whens ? 4u : 0u);
            for (const auto& [array, n] : a) EXPECT_EQ(n, whens) << array;
            // Every accepted fix has a time and an altitude, but in a log whose
            // receiver simulates (quality 8): its fixes carry no fix data. Of
            // those, the fixes whose time runs back are left out.
            // The log's first fix may have made no record of its own (its RMC
            // sentence read before any GGA one): the track shows it too.
            EXPECT_LE(whens, log.filename() == "garmin-geko201.log" ? 0 : summary_fixes + 1);
            EXPECT_EQ(first_back(when_keys(doc)), -1);
            if (whens > 0) {
                ++tracks[all_talkers];
                if (gdal) {
                    const std::string info =
                        test::shell("ogrinfo -ro -al -geom=SUMMARY '" + path("doc.kml").string() + "' Profil 2>&1");
                    EXPECT_NE(info.find("using driver `LIBKML'"), std::string::npos) << info;
                    EXPECT_NE(info.find("LINESTRING : " + std::to_string(whens) + " points"), std::string::npos)
                        << info.substr(0, 2000);
                }
            }
            fs::remove(path(name));
            fs::remove(path(output));
        }
    }
    EXPECT_GE(tracks[0], 10u);
    EXPECT_GT(tracks[1], tracks[0]);  // the modern receivers' logs too
    if (!gdal) GTEST_SKIP() << "GDAL with its LIBKML driver (gdal-bin) is not installed: the tracks were not read back";
}

// A fix whose time runs back is left out of the profile track; the track's
// parts stay as long as its times.
TEST_F(ProfileTest, FixesWhoseTimeRunsBackAreLeftOut) {
    std::string log = test::nmea_log(30);
    test::write_file(path("t.log"), log + "$GPTXT,end\n");
    const std::string before = convert("t.log", "Profil");
    // Within a second, as a receiver that writes its sentences out of order.
    for (const auto& [from, to] : {std::pair{"100011.000", "100010.700"}, {"100012.000", "100010.300"}}) {
        for (const std::string tag : {"$GPGGA,", "$GPRMC,"}) log.replace(log.find(tag + from), 17, tag + to);
    }
    test::write_file(path("t.log"), log + "$GPTXT,end\n");
    const std::string doc = convert("t.log", "Profil");
    const std::vector<std::string> keys = when_keys(doc);
    EXPECT_EQ(first_back(keys), -1);
    EXPECT_EQ(keys.size() + 1, when_keys(before).size());
    EXPECT_EQ(count(doc, "<gx:coord>"), keys.size());
    for (const auto& [name, n] : arrays(doc)) EXPECT_EQ(n, keys.size()) << name;
}
