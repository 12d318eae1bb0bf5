/*
 * Checks the text, labels, colours and placement of the point placemarks of a detail track.
 * Descriptions, leans and colour indices are checked by direct calls with fixed values. The
 * fixture tests build NMEA logs line by line, run the conversion and cut the placemarks of the
 * Details folder out of the document, so an index normally counts the RMC lines that gave a
 * record. A pause marker in that folder takes an index too. The expected local times hold only if
 * the process runs in the Europe/Vienna time zone.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "kml/kml_file.h"
#include "support/test_support.h"
#include "tracks/builders.h"
#include "tracks/detail_colours.h"
#include "tracks/detail_placemarks.h"

using namespace plenvix;
using plenvix::test::gga;
using plenvix::test::rmc;
using plenvix::test::with_checksum;

namespace {

// One fix: GGA then RMC with the same UTC time hhmmss.
std::vector<std::string> fix(const std::string& time, const std::string& date, double lat, double lon, double knots,
                             double alt = 170.0) {
    // The GGA comes first so that its fix and altitude apply to the RMC of the same second, which
    // is the sentence that makes the record.
    return {gga(time + ".000", lat, lon, 1, alt), rmc(time + ".000", date, lat, lon, knots)};
}

// Returns the text of the first such element, so a repeated tag like color gives the one that
// stands first in the placemark. A missing element gives "(none)", which keeps it apart from an
// empty one.
std::string tag(const std::string& element, const std::string& name) {
    size_t a = element.find("<" + name + ">");
    if (a == std::string::npos) return "(none)";
    a += name.size() + 2;
    return element.substr(a, element.find("</" + name + ">", a) - a);
}

class DetailPlacemarks : public plenvix::test::ScratchDir {
protected:
    // Converts a log of `lines` (between a first and a last line that the
    // builder skips) as the run does, and returns the point placemarks of
    // the "Details" folder.
    std::vector<std::string> convert(const std::vector<std::string>& lines,
                                     const std::string& calc = "Details_Speed_Speed") {
        std::string log = "header\n";
        for (const auto& l : lines) log += l + "\n";
        log += "trailer\n";
        doc = plenvix::test::convert_detail(dir_, log, calc);
        std::vector<std::string> out;
        size_t details = doc.find("<name>Details</name>");
        size_t maxima = doc.find("<name>Maxima</name>");
        // The loop ends when no placemark is left, because npos is not below any position,
        // `maxima` included. Without a Details folder the first find starts at npos and the result
        // is empty. Pause markers in the folder are returned like those of the fixes.
        for (size_t p = doc.find("\t\t<Placemark>", details); p < maxima; p = doc.find("\t\t<Placemark>", p + 1)) {
            out.push_back(doc.substr(p, doc.find("</Placemark>", p) - p));
        }
        return out;
    }
    // The whole document of the last convert(), kept for checks on text outside the returned
    // placemarks; the next call overwrites it.
    std::string doc;
};

// Gives -1 both when the label is missing and when no number follows it directly: from_chars does
// not skip blanks and leaves v unchanged if it finds no number. The label therefore has to include
// its trailing blanks, such as the two after "Schraeglage:".
double number_after(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    double v = -1;
    if (p != std::string::npos) std::from_chars(text.data() + p + label.size(), text.data() + text.size(), v);
    return v;
}

// Flattens the pairs that fix() returns into one list of lines, in the order given.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(DetailDescription, TableOfOneFix) {
    DetailTexts texts;
    texts.SATinUse = "05";
    texts.HDOP = "1.9";
    texts.HoeheMinus = "43.4";
    texts.kind = AltitudeKind::number;
    const double kmh = 17.93 * 1.852;  // 33.20636
    // 33.2 km/h is 9.22 m/s, and on a radius of 1000 m the sideways acceleration is 0.085 m/s².
    // That gives the 0.5 degrees and, rounded, the 1.00 G in the text below.
    Lean lean = lean_for(kmh, 1000.0);
    std::string out;
    // The speed before is taken as 0.0, so the change equals the speed and gets a plus sign. The
    // distance is rounded to three decimals: 1.23456 km becomes 1.235.
    append_description(out, {"04.10.2006", "22:25:52.0", kmh, kmh - 0.0, 1.23456, texts, 174.5, 1000.0, lean});
    EXPECT_EQ(out,
              "<![CDATA[<TABLE><TR><TD width=150>Date: 04.10.2006 <BR>Time: 22:25:52.0  (local time)<BR>"
              "Speed: <b> 33.21 km/h </b>(diff. +33.21km/h)<BR>Distance: 1.235 km<BR>satellites in use: 05"
              "<BR>HDOP: 1.9<BR>Height: 174.50 m (Geoid: 43.4)<BR>Radius: 1000.0 m <BR>Schraeglage:  0.5 Grad / "
              "1.00 G<BR><BR><b>by <a href=\"http://www.quorz.example/\">Quorz</a></b></TD></TR></TABLE>]]>");
}

TEST(DetailDescription, ChangeTextAndAltitudeKinds) {
    DetailTexts texts;
    std::string out;
    auto text_of = [&](double delta, AltitudeKind kind, std::string_view altitude_text = "") {
        texts.kind = kind;
        texts.altitude = altitude_text;
        // append_description adds to what `out` already holds, so it has to be emptied for each
        // case.
        out.clear();
        // The altitude 5.0 is passed in every case, so differences in the height text come from
        // `kind` alone: number prints it, placeholder prints 0.00, unreadable prints the log's own
        // text, and none leaves the place empty.
        append_description(out, {"d", "t", 10.0, delta, 0.0, texts, 5.0, 1000.0, lean_for(10.0, 1000.0)});
        return out;
    };
    EXPECT_NE(text_of(0.0, AltitudeKind::number).find("(diff. 0.00km/h)<BR>"), std::string::npos);
    // The sign follows the value before rounding: -0.004 is shown as 0.00 but keeps its minus,
    // while an exact 0.0 has no sign.
    EXPECT_NE(text_of(-0.004, AltitudeKind::number).find("(diff. -0.00km/h)"), std::string::npos);
    EXPECT_NE(text_of(-3.0, AltitudeKind::number).find("(diff. -3.00km/h)"), std::string::npos);
    EXPECT_NE(text_of(0.0, AltitudeKind::number).find("Height: 5.00 m"), std::string::npos);
    EXPECT_NE(text_of(0.0, AltitudeKind::placeholder).find("Height: 0.00 m"), std::string::npos);
    EXPECT_NE(text_of(0.0, AltitudeKind::unreadable, "").find("Height:  m (Geoid"), std::string::npos);
    EXPECT_NE(text_of(0.0, AltitudeKind::none).find("Height:  m (Geoid: )"), std::string::npos);
}

TEST(DetailDescription, LogTextsCannotEndTheCdataOrAddMarkup) {
    DetailTexts texts;
    texts.SATinUse = "<b>";
    // Copied as it is, this would close the CDATA section in the middle of the table.
    texts.HDOP = "]]>";
    texts.HoeheMinus = "a&\"b";
    texts.kind = AltitudeKind::unreadable;
    texts.altitude = "<x>";
    std::string out;
    append_description(out, {"d", "12:00:00.<", 0.0, 0.0, 0.0, texts, 0.0, 1000.0, lean_for(0.0, 1000.0)});
    EXPECT_NE(out.find("in use: &lt;b&gt;<BR>HDOP: ]]&gt;<BR>Height: &lt;x&gt; m (Geoid: a&amp;&quot;b)"),
              std::string::npos);
    EXPECT_NE(out.find("Time: 12:00:00.&lt;  (local"), std::string::npos);
    // The first terminator found is made of the last three characters, so there is exactly one and
    // it ends the text.
    EXPECT_EQ(out.find("]]>"), out.size() - 3);
}

// Found by fuzzing: control characters and bytes that are no UTF-8 in the
// fields that are copied into the description made the document unreadable.
TEST_F(DetailPlacemarks, ControlCharactersAndBrokenUtf8StayWellFormed) {
    std::vector<std::string> lines;
    for (int s = 0; s < 25; ++s) {
        char t[8];
        std::snprintf(t, sizeof t, "1200%02d", s);
        for (auto& l : fix(t, "041006", 48.0 + s * 0.0001, 16.0, 20.0)) lines.push_back(l);
    }
    std::string sentence = "GPGGA,120005.000,4800.0300,N,01600.0000,E,1,0";
    // The NUL is added on its own because a literal converted to a string would end there.
    sentence += '\0';
    // The literal is split after \x06 because a hex escape takes every hex digit that follows and
    // would swallow the 4.
    sentence += "8,\xFF\xC3,\x01,M,43\x06" "4,M,,0000";
    // Each fix adds two lines, so index 10 is the GGA of second 5, the time this sentence carries.
    lines[10] = with_checksum(sentence);
    for (const char* calc : {"Details_Speed_Speed", "Details_Hoehe_G-Force"}) {
        auto pm = convert(lines, calc);
        ASSERT_FALSE(pm.empty());
        std::string cmd = "xmllint --noout '" + path("t.kml").string() + "'";
        if (plenvix::test::shell_tools) {
            EXPECT_EQ(std::system(cmd.c_str()), 0) << calc;
        }
        // Each unusable byte becomes one U+FFFD, which is EF BF BD in UTF-8: one for the NUL
        // between 0 and 8, and two for FF and C3.
        EXPECT_NE(doc.find("satellites in use: 0\xEF\xBF\xBD" "8<BR>HDOP: \xEF\xBF\xBD\xEF\xBF\xBD<BR>"),
                  std::string::npos);
    }
}

TEST(DetailLean, FromSpeedAndRadius) {
    Lean still = lean_for(0.0, 1000.0);
    EXPECT_EQ(still.Schraeglage, 0.0);
    // The force is a total that includes gravity, so it is 1 G at rest and not 0.
    EXPECT_EQ(still.Kraft_gesamt, 1.0);
    Lean curve = lean_for(36.0, 10.0);  // 10 m/s on 10 m: 10 m/s², about 45.55 degrees
    EXPECT_NEAR(curve.Schraeglage, 45.55, 0.01);
    // The square root is about 14.01, and divided by 9.81 it gives about 1.43 G.
    EXPECT_NEAR(curve.Kraft_gesamt, std::sqrt(9.81 * 9.81 + 100.0) / 9.81, 1e-12);
}

TEST(DetailColour, ByTableIndex) {
    struct Case {
        double value;
        const char* colour;
    };
    // These cases fit an index in steps of 10 km/h below 250 and of 50 from there on: 229.9 / 10
    // and 1149.9 / 50 both give 22 and share a colour, while 230 and 1150 give 23, past the last
    // colour. The speed is cut to a whole number first, so -0.5 counts as 0. Negative speeds
    // divide downwards and count back from the end of the 23 colours: -5 gives -1, the last
    // colour, -230 gives -23, the first, and -231 falls outside.
    const Case by_speed[] = {
        {0.0, "FFFFFFFF"},    {9.99, "FFFFFFFF"},  {10.0, "FFFFFFCC"},  {33.21, "FFFFCC33"},
        {229.9, "FF6C0A00"},  {230.0, "ff010000"}, {249.9, "ff010000"}, {250.0, "FFFF0000"},
        {1149.9, "FF6C0A00"}, {1150.0, "ff010000"}, {-5.0, "FF6C0A00"}, {-0.5, "FFFFFFFF"},
        {-230.0, "FFFFFFFF"}, {-231.0, "ff010000"}, {INFINITY, "ff010000"}, {-INFINITY, "ff010000"},
    };
    for (const auto& c : by_speed) EXPECT_EQ(detail_colour(speed_colour_index(c.value)), c.colour) << c.value;
    // These fit steps of two degrees over the same colours: 45.9 gives index 22, the last one, and
    // 46.0 gives 23, outside the table.
    const Case by_lean[] = {
        {0.0, "FFFFFFFF"}, {1.9, "FFFFFFFF"}, {3.9, "FFFFFFCC"}, {45.9, "FF6C0A00"}, {46.0, "ff010000"},
        {89.9, "ff010000"},
    };
    for (const auto& c : by_lean) EXPECT_EQ(detail_colour(lean_colour_index(c.value)), c.colour) << c.value;
}

// Europe/Vienna (ctest sets TZ): 12:34:58 UTC on 4 October 2006 is 14:34:58.
TEST_F(DetailPlacemarks, StartEndAndFiveMinuteLabels) {
    auto pm = convert(join({fix("123458", "041006", 48.0, 16.0, 0.0), fix("123459", "041006", 48.0001, 16.0, 10.0),
                            fix("123500", "041006", 48.0002, 16.0, 10.0), fix("123501", "041006", 48.0003, 16.0, 10.0),
                            fix("123502", "041006", 48.0004, 16.0, 10.0)}));
    ASSERT_EQ(pm.size(), 5u);
    EXPECT_EQ(tag(pm[0], "name"), "04.10.2006 - 14:34:58.0");
    EXPECT_EQ(tag(pm[0], "LabelStyle"), "\n\t\t\t\t\t<color>ff00ff00</color>\n\t\t\t\t\t<scale>1.2</scale>\n\t\t\t\t");
    // The start is raised to 180 in the speed variant although its speed is 0; the end stands at
    // the same height.
    EXPECT_EQ(tag(pm[0], "coordinates"), "16.0,48.0,180");
    EXPECT_EQ(tag(pm[1], "name"), "(none)");
    EXPECT_EQ(tag(pm[1], "LabelStyle"), "(none)");
    // An ordinary fix stands at three times its speed: 10 knots x 1.852 x 3 = 55.56.
    EXPECT_EQ(tag(pm[1], "coordinates"), "16.0,48.0001,55.56");
    // A fix at a full five minutes is named by its time alone, without date or distance.
    EXPECT_EQ(tag(pm[2], "name"), "14:35:00.0");
    EXPECT_EQ(tag(pm[2], "LabelStyle"), "(none)");  // follows an ordinary record
    EXPECT_EQ(tag(pm[4], "name"), "04.10.2006 - 14:35:02.0  (0.0 km)");
    EXPECT_NE(tag(pm[4], "LabelStyle").find("ff0000ff"), std::string::npos);
    EXPECT_EQ(tag(pm[4], "coordinates"), "16.0,48.0004,180");
    EXPECT_EQ(tag(pm[4], "altitudeMode"), "relativeToGround");
    EXPECT_EQ(tag(pm[4], "extrude"), "1");
    // Three steps of 0.0001 degrees at about 111.19 km per degree give 0.0334 km.
    EXPECT_NE(pm[3].find("Distance: 0.033 km<BR>"), std::string::npos);
    EXPECT_NE(pm[0].find("Speed: <b> 0.00 km/h </b>(diff. 0.00km/h)"), std::string::npos);
    EXPECT_NE(pm[1].find("Speed: <b> 18.52 km/h </b>(diff. +18.52km/h)"), std::string::npos);
    EXPECT_NE(pm[2].find("Speed: <b> 18.52 km/h </b>(diff. 0.00km/h)"), std::string::npos);
}

TEST_F(DetailPlacemarks, LabelsAtTheEdgesOfTheTrack) {
    // A mark right after the start keeps the start's green label.
    auto a = convert(join({fix("123459", "041006", 48.0, 16.0, 0.0), fix("123500", "041006", 48.0001, 16.0, 0.0),
                           fix("123501", "041006", 48.0002, 16.0, 0.0)}));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(tag(a[1], "name"), "14:35:00.0");
    EXPECT_NE(tag(a[1], "LabelStyle").find("ff00ff00"), std::string::npos);
    // The mark takes over the start's label style but not its raised position: it stays at the
    // height of its speed, 0.0 here.
    EXPECT_EQ(tag(a[1], "coordinates"), "16.0,48.0001,0.0");

    // A first record at a mark: the start label goes to the next record.
    auto b = convert(join({fix("123500", "041006", 48.0, 16.0, 0.0), fix("123501", "041006", 48.0001, 16.0, 0.0),
                           fix("124000", "041006", 48.0002, 16.0, 0.0)}));
    // Three fixes and a pause marker, which convert() returns as well. From 12:35:00 to 12:40:00
    // UTC is 300 s at speed 0, with steps small enough to stay within one pause.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(tag(b[0], "name"), "14:35:00.0");
    EXPECT_EQ(tag(b[0], "LabelStyle"), "(none)");
    EXPECT_EQ(tag(b[1], "name"), "04.10.2006 - 14:35:01.0");
    EXPECT_EQ(tag(b[2], "name"), "14:40:00.0");  // last at a mark: no end label
    EXPECT_EQ(tag(b[3], "name"), "Pause: 05 Min 00 Sek");  // standing there all the while

    // A single record gets the start label.
    auto c = convert(fix("123501", "041006", 48.0, 16.0, 0.0));
    ASSERT_EQ(c.size(), 1u);
    // The only record is first and last at once; it is labelled as the start, so its name has no
    // distance.
    EXPECT_EQ(tag(c[0], "name"), "04.10.2006 - 14:35:01.0");
}

TEST_F(DetailPlacemarks, LocalTimeAcrossDaylightSavingChanges) {
    // 29 October 2006: 01:00 UTC turns 03:00 summer time into 02:00.
    auto autumn = convert(join({fix("005959", "291006", 48.0, 16.0, 0.0), fix("010000", "291006", 48.0, 16.0, 0.0),
                                fix("010001", "291006", 48.0, 16.0, 0.0)}));
    ASSERT_EQ(autumn.size(), 3u);
    EXPECT_EQ(tag(autumn[0], "name"), "29.10.2006 - 02:59:59.0");
    EXPECT_NE(autumn[1].find("Date: 29.10.2006 <BR>Time: 02:00:00.0  (local time)"), std::string::npos);
    // Summer time is two hours ahead of UTC and winter time one, so the local clock runs back from
    // 02:59:59 to 02:00:00 between two records one second apart. The repeated hour still gives a
    // five-minute mark.
    EXPECT_EQ(tag(autumn[1], "name"), "02:00:00.0");
    EXPECT_EQ(tag(autumn[2], "name"), "29.10.2006 - 02:00:01.0  (0.0 km)");
    // 25 March 2007: 01:00 UTC turns 02:00 into 03:00; and the local date
    // changes at 23:00 UTC in winter.
    auto spring = convert(join({fix("005959", "250307", 48.0, 16.0, 0.0), fix("010000", "250307", 48.0, 16.0, 0.0),
                                fix("230001", "310107", 48.0, 16.0, 0.0)}));
    ASSERT_EQ(spring.size(), 3u);
    EXPECT_EQ(tag(spring[0], "name"), "25.03.2007 - 01:59:59.0");
    EXPECT_EQ(tag(spring[1], "name"), "03:00:00.0");
    // The date is taken after the shift to local time: 23:00:01 UTC on 31 January is already 1
    // February.
    EXPECT_EQ(tag(spring[2], "name"), "01.02.2007 - 00:00:01.0  (0.0 km)");
}

TEST_F(DetailPlacemarks, DateThatDoesNotConvert) {
    // Only the date of the second record is broken. Its time, 12:35:00 UTC, would otherwise be a
    // five-minute mark, so the missing name comes from the date. The record itself is kept, with
    // the error text in place of both date and time.
    auto pm = convert(join({fix("123458", "041006", 48.0, 16.0, 0.0), fix("123500", "xx1006", 48.0, 16.0, 0.0),
                            fix("123501", "041006", 48.0, 16.0, 0.0)}));
    ASSERT_EQ(pm.size(), 3u);
    EXPECT_NE(pm[1].find("Date: 01.01.1900 - Error in NMEA-Log <BR>Time: 01.01.1900 - Error in NMEA-Log  (local"),
              std::string::npos);
    EXPECT_EQ(tag(pm[1], "name"), "(none)");  // never a five-minute mark
}

TEST_F(DetailPlacemarks, FractionsOfSeconds) {
    // Half seconds: the fraction digit follows the local time; a time
    // without fraction gets ".0".
    auto pm = convert({gga("123458.500", 48.0, 16.0, 1, 170.0), rmc("123458.500", "041006", 48.0, 16.0, 0.0),
                       rmc("123459.500", "041006", 48.0, 16.0, 0.0), rmc("123500.500", "041006", 48.0, 16.0, 0.0),
                       rmc("123501", "041006", 48.0, 16.0, 0.0)});
    ASSERT_EQ(pm.size(), 4u);
    EXPECT_EQ(tag(pm[0], "name"), "04.10.2006 - 14:34:58.5");
    EXPECT_EQ(tag(pm[2], "name"), "(none)");  // 14:35:00.5 is no mark
    EXPECT_EQ(tag(pm[3], "name"), "04.10.2006 - 14:35:01.0  (0.0 km)");
}

TEST_F(DetailPlacemarks, AltitudePlacementAndLeanColours) {
    // A left turn at 36 km/h, 20 degrees a second on a 30 m circle.
    std::vector<std::string> lines;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 6; ++k) {
        // 20 degrees on a 30 m circle are an arc of 10.5 m, close to the 10 m that 36 km/h cover
        // in a second.
        double a = 20.0 * k * pi / 180;
        double lat = 48.0 + 30 * std::sin(a) / 111194.94;
        // A degree of longitude shrinks with the cosine of the latitude; without this division the
        // track would be an ellipse and its radius would not be 30 m.
        double lon = 16.0 + 30 * std::cos(a) / (111194.94 * std::cos(48.0 * pi / 180));
        char t[8];
        std::snprintf(t, sizeof t, "1234%02d", 10 + k);
        for (auto& l : fix(t, "041006", lat, lon, 36.0 / 1.852, 200.0 + k)) lines.push_back(l);
    }
    auto speed = convert(lines, "Details_Speed_Speed");
    auto lean = convert(lines, "Details_Hoehe_G-Force");
    ASSERT_EQ(speed.size(), 6u);
    ASSERT_EQ(lean.size(), 6u);
    // Raised start and end; the others at their own altitude, not extruded.
    EXPECT_EQ(tag(lean[0], "coordinates").substr(tag(lean[0], "coordinates").rfind(',')), ",220.0");
    EXPECT_EQ(tag(lean[0], "extrude"), "1");
    EXPECT_EQ(tag(lean[2], "coordinates").substr(tag(lean[2], "coordinates").rfind(',')), ",202.0");
    EXPECT_EQ(tag(lean[2], "altitudeMode"), "absolute");
    EXPECT_EQ(tag(lean[2], "extrude"), "0");
    // The last fix has the altitude 205.0, so the end is raised by 20.5, not by 20 like the start.
    EXPECT_EQ(tag(lean[5], "coordinates").substr(tag(lean[5], "coordinates").rfind(',')), ",225.5");
    // 36 km/h is colour 3 by speed; on a 30 m curve it leans about 19 degrees: colour 9.
    EXPECT_EQ(tag(speed[2], "color"), "FFFFCC33");
    EXPECT_NEAR(number_after(lean[2], "Radius: "), 30.0, 1.0);
    EXPECT_NEAR(number_after(lean[2], "Schraeglage:  "), 19.0, 1.0);
    // 10 m/s on 30 m gives 3.33 m/s², atan(3.33 / 9.81) is 18.8 degrees, and at two degrees a
    // colour that is index 9.
    EXPECT_EQ(tag(lean[2], "color"), "FF66CC00");
    // The record after the last radius keeps it.
    EXPECT_EQ(number_after(lean[5], "Radius: "), number_after(lean[4], "Radius: "));
    // The first record has no radius of its own and shows 1000.0 instead.
    EXPECT_NE(lean[0].find("Radius: 1000.0 m"), std::string::npos);
}

TEST_F(DetailPlacemarks, UnknownAltitudesStayOnTheGround) {
    // Quality 0 sets the placeholder values, and quality 5 then restores the fix without replacing
    // them, so the first two RMC lines give records with placeholders. The later GGA has quality 1
    // but an empty altitude field, which applies to the last two records.
    auto pm = convert({gga("123458.000", 48.0, 16.0, 0, 0.0), gga("123458.000", 48.0, 16.0, 5, 0.0),
                       rmc("123458.000", "041006", 48.0, 16.0, 0.0), rmc("123459.000", "041006", 48.0, 16.0, 0.0),
                       with_checksum("GPGGA,123500.000,4800.0000,N,01600.0000,E,1,03,2.5,,M,43.4,M,,0000"),
                       rmc("123500.000", "041006", 48.0, 16.0, 0.0), rmc("123501.000", "041006", 48.0, 16.0, 0.0)},
                      "Details_Hoehe_Speed");
    ASSERT_EQ(pm.size(), 4u);
    // The placeholder of a sentence without fix stands at 0.0, raised or not.
    EXPECT_EQ(tag(pm[0], "coordinates"), "16.0,48.0,0.0");
    EXPECT_EQ(tag(pm[0], "altitudeMode"), "absolute");
    EXPECT_NE(pm[1].find("satellites in use: --<BR>HDOP: 0.0<BR>Height: 0.00 m (Geoid: 0.0)"), std::string::npos);
    // A fix without altitude is clamped to the ground.
    EXPECT_EQ(tag(pm[2], "altitudeMode"), "clampToGround");
    EXPECT_EQ(tag(pm[3], "altitudeMode"), "clampToGround");
    EXPECT_NE(pm[2].find("satellites in use: 03<BR>HDOP: 2.5<BR>Height:  m (Geoid: 43.4)"), std::string::npos);
    // Only the two placeholder records enter the line of the track; the two without an altitude
    // are left out.
    EXPECT_NE(doc.find("<coordinates>\n16.0,48.0,0.0 16.0,48.0,0.0 \n"), std::string::npos);
}
