#include <gtest/gtest.h>

#include "kml/kml_file.h"
#include "support/test_support.h"
#include "tracks/builders.h"

using namespace plenvix;
using plenvix::test::read_document;
using plenvix::test::read_file;
using plenvix::test::write_file;

namespace {

const char* const kRmc = "$GPRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A*58";
const char* const kGga = "$GPGGA,161039.000,4812.8221,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000*5E";

struct LineString {
    std::string header;       // from <Placemark> to <coordinates>
    std::string coordinates;  // the one line between the coordinates tags
};

// The line strings a builder wrote, in order.
std::vector<LineString> line_strings(const std::string& kml) {
    std::vector<LineString> out;
    for (size_t at = kml.find("\t<Placemark>\n"); at != std::string::npos; at = kml.find("\t<Placemark>\n", at + 1)) {
        size_t open = kml.find("<coordinates>\n", at);
        size_t close = kml.find("\n\t\t\t</coordinates>", open);
        out.push_back({kml.substr(at, open - at), kml.substr(open + 14, close - open - 14)});
    }
    return out;
}

class LineTracksTest : public test::ScratchDir {
protected:
    std::vector<LineString> build(const std::string& log, const std::string& calc) {
        write_file(path("in.log"), log);
        {
            KML_File kml(path("out.kml"));
            if (calc == "Beschleunigung") {
                NMEA_to_Beschleunigungen(path("in.log"), parse_calculation(calc), kml, host);
            } else {
                NMEA_to_Line(path("in.log"), parse_calculation(calc), kml, host);
            }
            kml.close();
        }
        return line_strings(read_document(path("out.kml")));
    }
    test::RecordingHost host;
};

std::string framed(const std::vector<std::string>& lines) {
    std::string s = "$GPTXT,first line\n";
    for (const auto& l : lines) s += l + "\n";
    return s + "$GPTXT,last line\n";
}

}  // namespace

TEST_F(LineTracksTest, ColourAndAltitudeModeFollowTheCalculation) {
    struct Case {
        const char* calc;
        const char* colour;
        const char* mode;
    } cases[] = {
        {"Hoehe_Boden", "ff00ffff", "clampToGround"},   {"Hoehe_relativ", "ff00ff00", "relativeToGround"},
        {"Hoehe_absolut", "ff00ff00", "absolute"},      {"Speed_relativ", "ff0000ff", "relativeToGround"},
        {"Boden", "ff00ffff", "clampToGround"},
    };
    for (const auto& c : cases) {
        auto ls = build(framed({kGga, kRmc}), c.calc);
        ASSERT_EQ(ls.size(), 1u);
        EXPECT_EQ(ls[0].header,
                  std::string("\t<Placemark>\n\t\t<name>") + c.calc +
                      "</name>\n\t\t<Style>\n\t\t\t<LineStyle>\n\t\t\t\t<color>" + c.colour +
                      "</color>\n\t\t\t\t<width>3.5</width>\n\t\t\t</LineStyle>\n\t\t\t<PolyStyle>\n"
                      "\t\t\t\t<color>4f00ffff</color>\n\t\t\t\t<colorMode>random</colorMode>\n\t\t\t</PolyStyle>\n"
                      "\t\t</Style>\n\t\t<LineString>\n\t\t\t<extrude>1</extrude>\n\t\t\t<altitudeMode>" +
                      c.mode + "</altitudeMode>\n\t\t\t");
        if (std::string(c.calc) == "Boden") {
            EXPECT_EQ(ls[0].coordinates, "");
        }
    }
}

TEST_F(LineTracksTest, AltitudeTrackTakesGgaSentences) {
    const std::string quality0 = "$GPGGA,161040.000,4812.8221,N,01622.4750,W,0,00,99.9,180.0,M,43.4,M,,";
    auto ls = build(framed({kGga, kRmc, quality0, "$GPGGA,161041.000,,N,01622.4750,E,1,05,1.9,174.5,M"}),
                    "Hoehe_absolut");
    EXPECT_EQ(ls[0].coordinates, "16.3745833333,48.2137016667,174.5 -16.3745833333,48.2137016667,180.0 ");
}

TEST_F(LineTracksTest, SpeedCurtainTakesRmcSentences) {
    const std::string no_speed = "$GPRMC,202553.000,A,4814.9911,N,01623.4331,E,,221.77,041006,,,A";
    const std::string no_lat = "$GPRMC,202554.000,A,,N,01623.4331,E,17.93,221.77,041006,,,A";
    auto ls = build(framed({kRmc, kGga, no_speed, no_lat}), "Speed_relativ");
    EXPECT_EQ(ls[0].coordinates, "16.3905516667,48.2498516667,99.61908 16.3905516667,48.2498516667,0.0 ");
}

TEST_F(LineTracksTest, OnlyTheLinesBetweenFirstAndLastCount) {
    EXPECT_EQ(build(std::string(kRmc) + "\n" + kRmc + "\n" + kRmc, "Speed_relativ")[0].coordinates,
              "16.3905516667,48.2498516667,99.61908 ");
    EXPECT_EQ(build(std::string(kRmc) + "\n" + kRmc + "\n", "Speed_relativ")[0].coordinates, "");
    EXPECT_EQ(build("", "Hoehe_Boden")[0].coordinates, "");
}

TEST_F(LineTracksTest, AccelerationAndDecelerationCurtains) {
    const auto at = [](const char* knots) {
        return std::string("$GPRMC,202552.000,A,4814.9911,N,01623.4331,E,") + knots + ",221.77,041006,,,A";
    };
    const std::string p = "16.3905516667,48.2498516667,";
    auto ls = build(framed({at("10"), at("12")}), "Beschleunigung");
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_NE(ls[0].header.find("<name>Beschleunigung</name>\n\t\t<Style>\n\t\t\t<LineStyle>\n\t\t\t\t<color>ff0000ff"),
              std::string::npos);
    EXPECT_NE(ls[0].header.find("<color>99ffaaaa</color>"), std::string::npos);
    EXPECT_NE(ls[1].header.find("<name>Verzoegerung</name>\n\t\t<Style>\n\t\t\t<LineStyle>\n\t\t\t\t<color>ffff0000"),
              std::string::npos);
    EXPECT_EQ(ls[0].coordinates, p + "463.0 " + p + "92.6 ");
    EXPECT_EQ(ls[1].coordinates, p + "0.0 " + p + "0.0 ");

    // Constant speed adds nothing after the first; a missing speed resets.
    ls = build(framed({at("10"), at("10"), at(""), at("10"), at("8")}), "Beschleunigung");
    EXPECT_EQ(ls[0].coordinates, p + "463.0 " + p + "463.0 " + p + "0.0 ");
    EXPECT_EQ(ls[1].coordinates, p + "0.0 " + p + "0.0 " + p + "92.6 ");

    ls = build(framed({kGga, kGga}), "Beschleunigung");
    EXPECT_EQ(ls[0].coordinates, "");
    EXPECT_EQ(ls[1].coordinates, "");
}

TEST_F(LineTracksTest, GarbageDoesNotStopTheTrack) {
    std::string junk = std::string("\x00\xff\xfe$GPGGA,,,,\xc3\x28", 13);
    std::string megabyte(1 << 20, 'x');
    auto ls = build(framed({junk, megabyte, std::string("noise ") + kGga, "$GPGGA,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"}),
                    "Hoehe_relativ");
    // Whatever reads as numbers contributes, even from a line of 19 fields.
    EXPECT_EQ(ls[0].coordinates, "16.3745833333,48.2137016667,174.5 0.0666666666667,0.0333333333333,9.0 ");
    EXPECT_EQ(host.pumps, 4);
}
