/*
 * Converts small NMEA logs to GPX 1.1 documents in a scratch directory and compares the resulting
 * text. Most tests go through Gpx::convert, which writes the log, converts it and reads the
 * document back; points_of and times_of then cut the track points out by plain text searches. RMC
 * sentences supply the time and GGA sentences the position and altitude, so the order of the lines
 * in a test log decides which time a point gets. Where the shell tools can be used, xmllint checks
 * documents against the schema and GPSBabel reads them back.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/failure.h"
#include "support/test_support.h"
#include "tracks/builders.h"
#include "gpx/nmea_to_gpx.h"

namespace fs = std::filesystem;
using namespace plenvix;
using namespace plenvix::test;

namespace {

// The date field 041006 is day, month, year: 4 October 2006.
const std::string example_rmc = "$GPRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A*58";
// 4812.8221 is 48 degrees and 12.8221 minutes: 48 + 12.8221 / 60 = 48.2137016667; 01622.4750 gives
// 16.3745833333 in the same way. The RMC above has other coordinates and another time of day, so
// an expected point shows which sentence each of its values came from.
const std::string example_gga = "$GPGGA,161039.000,4812.8221,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000*5E";

// A log whose first and last lines are outside the window the writer reads.
std::string log_of(const std::vector<std::string>& lines) {
    std::string s = "$GPGSA,A,3,,,,,,,,,,,,,,,*1E\r\n";
    for (const auto& l : lines) s += l + "\r\n";
    return s + "$GPGSA,A,3,,,,,,,,,,,,,,,*1E\r\n";
}

// Everything before the first point. The track name goes in twice and as it is, so a caller passes
// it already escaped, such as "Tom&amp;Jerry".
std::string head(const std::string& track_name) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"Quorz - Plenvix Converter\""
                       " version=\"1.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                       " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1"
                       " http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
                       "<metadata>\n<link href=\"") +
           settings::maker_url + "/Tools/\">\n<text>" + track_name + "</text>\n</link>\n</metadata>\n<trk>\n<name>" +
           track_name + "</name>\n<trkseg>\n";
}
// Follows the last point, so head(name) + tail is the whole document of a log that gives no
// points.
const std::string tail = "</trkseg>\n</trk>\n</gpx>\n";

// The values stay texts, so that "-0.0", "201.0" or a missing exponent can be compared exactly.
struct Point {
    std::string lat, lon, ele, time;
};

// Returns the text between `open` and the next `close`, searching from `pos`, and moves `pos` past
// `close`. Calls must therefore ask for values in document order. When `open` isn't found the
// result is "" and `pos` stays; once it is found, `close` has to follow.
std::string between(const std::string& s, size_t& pos, const std::string& open, const std::string& close) {
    size_t b = s.find(open, pos);
    if (b == std::string::npos) return "";
    b += open.size();
    size_t e = s.find(close, b);
    pos = e + close.size();
    return s.substr(b, e - b);
}

// Reads lat, lon, ele and time in the order in which the writer puts them. Each call to between
// moves `pos` on, so the loop's next search starts behind the time of the point just read and
// finds the following one.
std::vector<Point> points_of(const std::string& doc) {
    std::vector<Point> out;
    for (size_t pos = doc.find("<trkpt "); pos != std::string::npos; pos = doc.find("<trkpt ", pos)) {
        Point p;
        p.lat = between(doc, pos, "lat=\"", "\"");
        p.lon = between(doc, pos, " lon=\"", "\"");
        p.ele = between(doc, pos, "<ele>", "</ele>");
        p.time = between(doc, pos, "<time>", "</time>");
        out.push_back(p);
    }
    return out;
}

std::vector<std::string> times_of(const std::string& doc) {
    std::vector<std::string> out;
    for (const Point& p : points_of(doc)) out.push_back(p.time);
    return out;
}

// Between single quotes a POSIX shell takes everything literally but the single quote itself. Each
// of those closes the quoting, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. The
// log names below with spaces, &, < and quotes need this.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// xmllint against the GPX 1.1 schema; "" when valid, else what it said.
std::string schema_errors(const fs::path& doc) {
    // The report lies beside the document, as x.gpx.xmllint for x.gpx, and is removed once read.
    fs::path report = doc;
    report += ".xmllint";
    std::string cmd = "xmllint --noout --nonet --schema " +
                      shell_quote((fs::path(PLENVIX_SHARED_DIR) / "schemas" / "gpx.xsd").string()) + " " +
                      shell_quote(doc.string()) + " 2>" + shell_quote(report.string());
    // A command that can't be run gives a nonzero status too, so a missing xmllint shows up as an
    // error and not as a valid document. The number reported is what std::system returns; on Linux
    // that is the wait status, where exit code 3 shows as 768.
    int rc = std::system(cmd.c_str());
    std::string said = read_file(report);
    fs::remove(report);
    return rc == 0 ? "" : "xmllint status " + std::to_string(rc) + ": " + said;
}

// from_chars leaves `v` alone when the text doesn't start with a number, so the result is then
// NaN, and EXPECT_NEAR fails on it instead of comparing with a plausible 0. It skips no leading
// spaces, so callers must cut them off.
double number(const std::string& s) {
    double v = NAN;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

class Gpx : public ScratchDir {
protected:
    // Writes `log` under `name`, converts it and returns the document.
    std::string convert(const std::string& name, const std::string& log, std::string* output = nullptr) {
        write_file(path(name), log);
        // The log is written by its full path but converted by its bare name, so the scratch
        // directory has to be the current one. The name is UTF-8, hence u8path on the way in and
        // out.
        std::string out = NMEA_to_GPX(fs::u8path(name), parse_calculation("GPX"), host).document;
        if (output) *output = out;
        return read_document(fs::u8path(out));
    }
    // One host serves all conversions of a test, so its pump count adds up over them.
    RecordingHost host;
};

TEST_F(Gpx, ExamplePairGivesOnePointByteForByte) {
    std::string out;
    std::string doc = convert("GPS_Wien.log", log_of({example_rmc, example_gga}), &out);
    EXPECT_EQ(out, "GPS_Wien.gpx");
    EXPECT_EQ(doc, head("Wien") +
                       "<trkpt lat=\"48.2137016667\" lon=\"16.3745833333\">\n"
                       "<ele>174.5</ele>\n"
                       "<time>2006-10-04T20:25:52Z</time>\n"
                       "</trkpt>\n" +
                       tail);
    EXPECT_EQ(host.pumps, 2);  // one per line of the window
    if (shell_tools) {
        EXPECT_EQ(schema_errors(path(out)), "");
    }
}

// A GGA becomes a point if it has a latitude and an altitude and some earlier RMC gave a usable
// time. An RMC with a date field replaces the held date and time, even with empty texts; one too
// short to have that field changes nothing. Once the track has started, an unusable time no longer
// holds points back: they get the fallback stamp.
TEST_F(Gpx, PointsFollowTheLatestUsableRmcTime) {
    std::string doc = convert(
        "GPS_times.log",
        log_of({gga("120000.000", 48.2, 16.3, 1, 200.0),  // no RMC time yet
                rmc("120001.000", "", 48.2, 16.3, 1.0),   // an empty date: still no time
                gga("120001.000", 48.2, 16.3, 1, 200.0),
                rmc("120002.000", "050607", 48.2, 16.3, 1.0), gga("120002.000", 48.2, 16.3, 1, 201.0),
                gga("120002.500", 48.2, 16.3, 1, 202.0),
                "$GPRMC,,A,4812.0000,N,01618.0000,E,1.00,90.0,,,,A*4B",  // empty date and time
                gga("120003.000", 48.2, 16.3, 1, 203.0), gga("120004.000", 48.2, 16.3, 1, 204.0),
                "$GPRMC,120005.000,A,4812.0000,N,01618.0000,E",  // no date field: the empty texts stay
                gga("120005.000", 48.2, 16.3, 1, 205.0),
                rmc("120006.000", "050607", 48.2, 16.3, 1.0),
                "$GPRMC,120007.000,A,4812.0000,N,01618.0000,E",  // no date field: 12:00:06 stays
                gga("120007.000", 48.2, 16.3, 1, 206.0),
                "$GPGGA,120008.000,,N,01618.0000,E,1,08,1.0,207.0,M,43.4,M,,0000",  // no latitude
                "$GPGGA,120008.000,4812.0000,N,01618.0000,E,1,08,1.0,,M,43.4,M,,0000",  // no altitude
                "$GPGGA,120008.000,4812.0000,N,01618.0000,E,0,00,,208.0,M,,M,,"}));  // quality 0 counts
    // 201.0 and 202.0 carry the RMC of 12:00:02. 203.0 to 205.0 come after its texts were replaced
    // by empty ones and get the fallback. 206.0 and 208.0 carry 12:00:06, although the short RMC
    // between them says 12:00:07.
    std::vector<std::string> expected = {"2007-06-05T12:00:02Z", "2007-06-05T12:00:02Z", "1900-01-01T00:00:00Z",
                                         "1900-01-01T00:00:00Z", "1900-01-01T00:00:00Z", "2007-06-05T12:00:06Z",
                                         "2007-06-05T12:00:06Z"};
    EXPECT_EQ(times_of(doc), expected);
    // The altitudes tell the GGA lines apart: the two with 200.0 came before any usable time, and
    // 207.0 has no latitude, so none of them may appear.
    std::vector<std::string> eles;
    for (const Point& p : points_of(doc)) eles.push_back(p.ele);
    EXPECT_EQ(eles, (std::vector<std::string>{"201.0", "202.0", "203.0", "204.0", "205.0", "206.0", "208.0"}));
}

// The GGA of second 10 comes before any RMC and is dropped. That of second 11 gets 08:15:10 and
// that of second 12 gets 08:15:11, so three pairs give two points, each stamped one second early.
TEST_F(Gpx, GgaBeforeItsSecondsRmcCarriesThePreviousSecond) {
    std::vector<std::string> lines;
    for (int s = 10; s < 13; ++s) {
        std::string t = "0815" + std::to_string(s) + ".000";
        lines.push_back(gga(t, 48.2, 16.3, 1, 100.0 + s));
        lines.push_back(rmc(t, "311299", 48.2, 16.3, 2.0));
    }
    std::string doc = convert("GPS_order.log", log_of(lines));
    EXPECT_EQ(times_of(doc), (std::vector<std::string>{"1999-12-31T08:15:10Z", "1999-12-31T08:15:11Z"}));
}

// The date is read as ddmmyy and the time as hhmmss with an optional fraction, which is dropped:
// 041006 with 202552.000 gives 2006-10-04T20:25:52Z. Any part out of range, negative, missing or
// not a number turns the whole stamp into the fallback; only a day or month of 0 is raised to 1.
TEST_F(Gpx, TimestampIsTheUtcValuesOrTheFallback) {
    struct Case {
        const char* date;
        const char* time;
        const char* stamp;
    } cases[] = {
        {"041006", "202552.000", "2006-10-04T20:25:52Z"},
        {"041006", "202552", "2006-10-04T20:25:52Z"},
        {"010168", "000000", "2068-01-01T00:00:00Z"},  // two-digit years 00-68 are 20xx
        {"311269", "235959", "1969-12-31T23:59:59Z"},  // 69-99 are 19xx, written as they stand
        {"290208", "120000", "2008-02-29T12:00:00Z"},  // a leap year's 29 February
        {"300406", "120000", "2006-04-30T12:00:00Z"},
        {"000006", "120000", "2006-01-01T12:00:00Z"},  // month and day 0 are written as 01
        {"290206", "120000", "1900-01-01T00:00:00Z"},  // dates the calendar doesn't have
        {"310206", "120000", "1900-01-01T00:00:00Z"},
        {"310406", "120000", "1900-01-01T00:00:00Z"},
        {"290200", "120000", "2000-02-29T12:00:00Z"},  // 2000 is a leap year
        {"320106", "120000", "1900-01-01T00:00:00Z"},  // out of range
        {"011306", "120000", "1900-01-01T00:00:00Z"},
        {"041006", "240000", "1900-01-01T00:00:00Z"},
        {"041006", "206000", "1900-01-01T00:00:00Z"},
        {"041006", "202560", "1900-01-01T00:00:00Z"},  // leap seconds: xs:dateTime has none
        {"041006", "202561", "1900-01-01T00:00:00Z"},
        {"041006", "202562", "1900-01-01T00:00:00Z"},
        {"0410-6", "202552", "1900-01-01T00:00:00Z"},  // negative
        {"04a006", "202552", "1900-01-01T00:00:00Z"},  // not an integer
        {"041006", "2025", "1900-01-01T00:00:00Z"},    // no seconds
        {"", "202552", "1900-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        // The checksum is a fixed *00 and isn't worked out from the fields, so the expected stamps
        // rely on the writer reading the line all the same.
        std::string bad_line = "$GPRMC," + std::string(c.time) + ",A,4812.0000,N,01618.0000,E,1.00,90.0," + c.date +
                               ",,,A*00";
        // A good RMC first, so that the point is written whatever the case gives.
        std::string doc = convert("GPS_stamp.log", log_of({rmc("000000", "010106", 48.2, 16.3, 1.0), bad_line,
                                                           gga("000000", 48.2, 16.3, 1, 100.0)}));
        // Were the case's RMC skipped, the point would keep the first one's 2006-01-01T00:00:00Z.
        // That stamp is expected in no case, so the fallback proves that the later RMC took over.
        EXPECT_EQ(times_of(doc), std::vector<std::string>{c.stamp}) << c.date << " " << c.time;
    }
}

// Second 60 and 29 February 2006 are both unusable, and no good RMC came before them. The GGA is
// therefore dropped, where after a good RMC it would be written with the fallback time.
TEST_F(Gpx, AnRmcWithoutUsableTimeDoesNotStartTheTrack) {
    std::string doc = convert("GPS_bad.log", log_of({"$GPRMC,202560.000,A,4812.0000,N,01618.0000,E,1.0,90.0,290206,,,A",
                                                     gga("202560.000", 48.2, 16.3, 1, 100.0)}));
    EXPECT_EQ(doc, head("bad") + tail);
}

// The document's name is the log's with its ending replaced by .gpx and any other dot turned into
// an underscore. The track name is the log's name without its ending and its first four
// characters, keeping its dots: GPS_2024.06.01 gives 2024.06.01, and four characters or fewer give
// "". Umlauts and sharp s are spelled out in the track name but stay as they are in the file name.
TEST_F(Gpx, OutputAndTrackNamesComeFromTheLogName) {
    // A \x escape takes in every hex digit that follows, so the UTF-8 names are split into
    // adjacent literals where the next letter is one, as in "\x9C" "ber".
    struct Case {
        const char* log;
        const char* output;
        const char* track;
    } cases[] = {
        {"GPS_Wien.log", "GPS_Wien.gpx", "Wien"},
        {"M\xC3\xBCller_Tour.nmea", "M\xC3\xBCller_Tour.gpx", "er_Tour"},  // four characters, not bytes
        {"abcd.log", "abcd.gpx", ""},
        {"abc.log", "abc.gpx", ""},
        {"a.b.log", "a_b.gpx", ""},
        {"GPS_2024.06.01.nmea", "GPS_2024_06_01.gpx", "2024.06.01"},
        {"tracklog", "tracklog.gpx", "klog"},
        {"Log_\xC3\x9C" "ber_Gr\xC3\xB6\xC3\x9F" "e_\xC3\x84rger_H\xC3\xA4ndl_\xC3\x96l.log",
         "Log_\xC3\x9C" "ber_Gr\xC3\xB6\xC3\x9F" "e_\xC3\x84rger_H\xC3\xA4ndl_\xC3\x96l.gpx",
         "UEber_Groesse_AErger_Haendl_OEl"},
        {"Tom&Jerry.log", "Tom&Jerry.gpx", "Jerry"},
#ifndef _WIN32  // no < or > in Windows' file names
        {"GPS_Tom&Jerry <1>.log", "GPS_Tom&Jerry <1>.gpx", "Tom&amp;Jerry &lt;1&gt;"},
#endif
    };
    for (const auto& c : cases) {
        std::string out;
        std::string doc = convert(c.log, log_of({example_rmc, example_gga}), &out);
        EXPECT_EQ(out, c.output) << c.log;
        // Only the front is compared, since the point is the same for every name.
        EXPECT_EQ(doc.substr(0, head(c.track).size()), head(c.track)) << c.log;
        EXPECT_TRUE(fs::exists(fs::u8path(c.log))) << c.log;
    }
}

TEST_F(Gpx, WritesBesideALogInAnotherDirectory) {
    fs::create_directory(path("logs"));
    write_file(path("logs/GPS_Wien.log"), log_of({example_rmc, example_gga}));
    std::string out = NMEA_to_GPX("logs/GPS_Wien.log", parse_calculation("GPX"), host).document;
    // Compared as paths and not as texts, so that the kind of separator in the returned name
    // doesn't matter.
    EXPECT_EQ(fs::u8path(out), fs::path("logs/GPS_Wien.gpx"));
    EXPECT_EQ(points_of(read_document(path("logs/GPS_Wien.gpx"))).size(), 1u);
}

TEST_F(Gpx, NeverOverwritesItsOwnInput) {
    const std::string log = log_of({example_rmc, example_gga});
    fs::create_directory(path("other"));
    // Both names are their own output names: they already end in .gpx and have no other dot to
    // turn into an underscore.
    for (const char* name : {"x.gpx", "a_b.gpx"}) {
        write_file(path(name), log);
        // Caught by hand because the message is checked too: it has to name the file.
        try {
            NMEA_to_GPX(name, parse_calculation("GPX"), host);
            ADD_FAILURE() << name << " was converted onto itself";
        } catch (const Failure& f) {
            EXPECT_NE(std::string(f.what()).find(std::string("'") + name + "' would replace its own input"),
                      std::string::npos)
                << f.what();
        }
        // The refusal must come before the output is opened, since opening it for writing would
        // already empty the log.
        EXPECT_EQ(read_file(path(name)), log) << name;
    }
    // Another name for the same file (as A_B.GPX is for a_b.gpx where case doesn't count).
    write_file(path("GPS_Wien.log"), log);
    // The two names differ but lead to one file, so comparing names isn't enough to notice it.
    fs::create_hard_link(path("GPS_Wien.log"), path("GPS_Wien.gpx"));
    EXPECT_THROW(NMEA_to_GPX("GPS_Wien.log", parse_calculation("GPX"), host), Failure);
    EXPECT_EQ(read_file(path("GPS_Wien.log")), log);
    // The host is pumped once per line read, so 0 shows that all three refusals came before the
    // first line.
    EXPECT_EQ(host.pumps, 0);
}

TEST_F(Gpx, AnUnreadableLogLeavesNoDocument) {
    EXPECT_THROW(NMEA_to_GPX("missing.log", parse_calculation("GPX"), host), Failure);
    // A directory exists under its name, and on Linux opening one for reading can succeed with
    // only the read failing. A check for existence or for a successful open would let it through.
    fs::create_directory(path("dir.log"));
    EXPECT_THROW(NMEA_to_GPX("dir.log", parse_calculation("GPX"), host), Failure);
    EXPECT_FALSE(fs::exists(path("missing.gpx")));
    EXPECT_FALSE(fs::exists(path("dir.gpx")));
}

TEST_F(Gpx, ReplacesAnOlderDocument) {
    // Longer than the new document, so writing over it without cutting it off would leave x's at
    // the end.
    write_file(path("GPS_Wien.gpx"), std::string(5000, 'x'));
    std::string doc = convert("GPS_Wien.log", log_of({example_rmc, example_gga}));
    EXPECT_EQ(doc.substr(0, 5), "<?xml");
    // Looks for a run of eleven x's, because single ones occur in the new document as well, as in
    // "xmlns".
    EXPECT_EQ(doc.find('x' + std::string(10, 'x')), std::string::npos);
}

// The documents of the common cases and the awkward ones are GPX 1.1.
TEST_F(Gpx, DocumentsAreValidGpx) {
    std::vector<std::string> normal;
    // Each row is latitude, longitude and altitude. The values below 0.0001 are those a float text
    // form writes with an exponent, which the schema's decimal type doesn't accept.
    const double fixes[][3] = {{48.2137, 16.3745, 174.5}, {48.2138, 16.3747, 175.0}, {-33.8568, -151.2153, -3.5},
                               {51.4779, -0.0000417, 46.0}, {0.0000333, 0.00004, 0.0}};
    // Starts at 10 so that it has two digits without padding; the loops over seconds in the other
    // tests do the same.
    int second = 10;
    for (const auto& f : fixes) {
        std::string t = "1200" + std::to_string(second++) + ".000";
        normal.push_back(rmc(t, "041006", f[0], f[1], 12.0));
        normal.push_back(gga(t, f[0], f[1], 1, f[2]));
    }
    // South and west make the zero negative. No RMC goes with this line, so its point carries the
    // last time, 12:00:14.
    normal.push_back("$GPGGA,120015.000,0000.0000,S,00000.0000,W,1,08,1.0,12.25,M,43.4,M,,0000*4C");  // -0.0
    normal.push_back(rmc("120020.000", "", 1.0, 1.0, 1.0));  // the fallback time
    normal.push_back(gga("120020.000", 1.0, 1.0, 1, 1.0));
    normal.push_back(rmc("120021.000", "290206", 1.0, 1.0, 1.0));  // a date the calendar lacks
    normal.push_back(gga("120021.000", 1.0, 1.0, 1, 1.0));

    // GPS_empty has a time but no GGA, so its segment holds no point; abcd gives an empty track
    // name; the last name brings characters that XML needs escaped.
    struct Case {
        const char* name;
        std::string log;
    } cases[] = {
        {"GPS_normal.log", log_of(normal)},
        {"GPS_empty.log", log_of({example_rmc, "$GPVTG,221.77,T,,M,17.93,N,33.21,K,A*00"})},
        {"abcd.log", log_of({example_rmc, example_gga})},
#ifdef _WIN32  // no <, > or " in Windows' file names
        {"GPS_Tom&Jerry 'M\xC3\xBCller' 'Gr\xC3\xBC\xC3\x9F' \xE2\x82\xAC.log", log_of({example_rmc, example_gga})},
#else
        {"GPS_Tom&Jerry <\"M\xC3\xBCller\"> 'Gr\xC3\xBC\xC3\x9F' \xE2\x82\xAC.log", log_of({example_rmc, example_gga})},
#endif
    };
    for (const auto& c : cases) {
        std::string out;
        std::string doc = convert(c.name, c.log, &out);
        if (shell_tools) {
            EXPECT_EQ(schema_errors(fs::u8path(out)), "") << c.name << "\n" << doc;
        }
    }

    // Points 0 to 4 are the rows of `fixes`, 5 is the negative zero, and 6 and 7 are the two with
    // the fallback time.
    std::vector<Point> points = points_of(read_document(path("GPS_normal.gpx")));
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[2].lat, "-33.8568");  // southern and western hemispheres
    EXPECT_EQ(points[2].lon, "-151.2153");
    EXPECT_EQ(points[2].ele, "-3.5");
    // The log holds degrees and minutes. 0.00004 degrees are 0.0024 minutes and come back whole,
    // but 0.0000417 are 0.002502, which rounding may shorten, so only the leading digits are
    // compared.
    EXPECT_EQ(points[3].lon.substr(0, 9), "-0.000041");  // near the prime meridian: no exponent
    EXPECT_EQ(points[4].lat.substr(0, 8), "0.000033");   // and near the equator
    EXPECT_EQ(points[4].lon, "0.00004");
    EXPECT_EQ(points[5].lat, "-0.0");
    EXPECT_EQ(points[5].lon, "-0.0");
    EXPECT_EQ(points[6].time, "1900-01-01T00:00:00Z");
    EXPECT_EQ(points[7].time, "1900-01-01T00:00:00Z");
    EXPECT_EQ(read_document(path("GPS_empty.gpx")), head("empty") + tail);
}

TEST_F(Gpx, CommandLineWritesTheGpxDocumentAlone) {
    std::vector<std::string> lines;
    // Seconds 10 to 34 give 25 pairs. With the RMC first in each, every GGA has a time, so all 25
    // become points.
    for (int s = 10; s < 35; ++s) {
        std::string t = "1200" + std::to_string(s) + ".000";
        lines.push_back(rmc(t, "041006", 48.2 + s * 0.0001, 16.3, 12.0));
        lines.push_back(gga(t, 48.2 + s * 0.0001, 16.3, 1, 170.0 + s));
    }
    write_file(path("GPS_Wien.log"), log_of(lines));
    CliResult r = run_cli({"--gpx", "GPS_Wien.log"}, dir_);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("   Output: GPS_Wien.gpx\n"), std::string::npos) << r.out;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // A directory iterator gives the entries in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GPS_Wien.gpx", "GPS_Wien.log"}));  // no KML, no KMZ
    EXPECT_EQ(points_of(read_document(path("GPS_Wien.gpx"))).size(), 25u);
    if (shell_tools) {
        EXPECT_EQ(schema_errors(path("GPS_Wien.gpx")), "");
    }

    // A log that is its own GPX name: reported, and left as it was.
    fs::rename(path("GPS_Wien.log"), path("x.gpx"));
    std::string before = read_document(path("x.gpx"));
    r = run_cli({"--gpx", "x.gpx"}, dir_);
    EXPECT_NE(r.status, 0);
    EXPECT_NE((r.out + r.err).find("'x.gpx' would replace its own input"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(read_document(path("x.gpx")), before);
}

// Real receivers' logs: GPSBabel reads back every point at the coordinates
// written (its CSV output rounds them to five decimals).
TEST_F(Gpx, GpsbabelReadsBackCorpusLogs) {
    if (!shell_tools) GTEST_SKIP() << "needs GPSBabel of the build machine";
    for (const char* corpus_log : {"signalk/gps.log", "gpsbabel/nmea"}) {
        SCOPED_TRACE(corpus_log);
        // Both rounds use the same name, so the second has to replace the first one's copy.
        fs::copy_file(corpus_dir() / corpus_log, path("GPS_corpus.log"), fs::copy_options::overwrite_existing);
        std::string out = NMEA_to_GPX("GPS_corpus.log", parse_calculation("GPX"), host).document;
        std::vector<Point> written = points_of(read_document(fs::u8path(out)));
        // Keeps the comparison below from passing on an empty or nearly empty track.
        ASSERT_GT(written.size(), 100u);
        EXPECT_EQ(schema_errors(fs::u8path(out)), "");

        std::string cmd = "gpsbabel -i gpx -f " + shell_quote(path(out).string()) + " -o csv -F - >" +
                          shell_quote(path("babel.csv").string());
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::istringstream csv(read_file(path("babel.csv")));
        std::vector<std::pair<double, double>> read_back;
        for (std::string row; std::getline(csv, row);) {
            size_t comma = row.find(',');
            ASSERT_NE(comma, std::string::npos) << row;
            // The longitude is padded with spaces after the comma, and number() would return NaN
            // for a text that starts with one.
            size_t lon_start = row.find_first_not_of(' ', comma + 1);
            read_back.emplace_back(number(row.substr(0, comma)),
                                   number(row.substr(lon_start, row.find(',', lon_start) - lon_start)));
        }
        // Must stop the test on a mismatch, as the loop uses one index for both lists.
        ASSERT_EQ(read_back.size(), written.size());
        for (size_t i = 0; i < written.size(); ++i) {
            // Rounding to five decimals moves a value by at most half a unit of the fifth,
            // 0.000005; the 1e-9 allows for binary fractions. 48.2137016667, for example, comes
            // back as 48.21370, about 0.0000017 away.
            EXPECT_NEAR(read_back[i].first, number(written[i].lat), 0.5e-5 + 1e-9) << i;
            EXPECT_NEAR(read_back[i].second, number(written[i].lon), 0.5e-5 + 1e-9) << i;
        }
    }
}

}  // namespace
