/*
 * Checks the reading of NMEA lines from the bottom up: recognising RMC and GGA, splitting them
 * into fields, converting coordinates, and turning dates and times into texts and instants. Fields
 * does the splitting, and its accessors give an optional that is empty when a field is missing or
 * cannot be used. Date and time texts made from the raw fields are what fix_instant takes, and
 * local_texts turns its result into local date and time. Malformed input is expected to give
 * shorter texts or an empty optional.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "nmea/coordinates.h"
#include "nmea/fields.h"
#include "nmea/sentences.h"
#include "nmea/time_texts.h"
#include "text/number_text.h"

using namespace plenvix;

namespace {
const char* const kRmc = "$GPRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A*58";
const char* const kGga = "$GPGGA,161039.000,4812.8221,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000*5E";
}  // namespace

TEST(Sentence, RmcExample) {
    ASSERT_TRUE(is_rmc(kRmc));
    ASSERT_FALSE(is_gga(kRmc));
    Fields f(kRmc);
    // The second argument is how many characters to keep for the seconds: from "52.000", 4 gives
    // "52.0" and 2 gives "52".
    EXPECT_EQ(time_text(*f.text(rmc::time), 4), "20:25:52.0");
    EXPECT_EQ(time_text(*f.text(rmc::time), 2), "20:25:52");
    EXPECT_EQ(date_text(*f.text(rmc::date)), "04.10.06");
    auto pos = f.position(rmc::latitude);
    ASSERT_TRUE(pos);
    // The field is degrees times 100 plus minutes: 4814.9911 is 48 degrees and 14.9911 minutes,
    // and 14.9911 / 60 is 0.24985166667.
    EXPECT_EQ(float_text(pos->north), "48.2498516667");
    EXPECT_EQ(float_text(pos->east), "16.3905516667");
    // One knot is 1.852 km/h, and 17.93 * 1.852 is 33.20636.
    EXPECT_EQ(float_text(knots_to_kmh(*f.number(rmc::speed))), "33.20636");
}

// The records' time text made without a string is the time text, for any
// field a log may hold: short, long, with other characters, empty.
TEST(Sentence, TimeTextIntoABufferIsTheTimeText) {
    for (const char* t : {"202552.000", "202552", "2025", "2", "", "202552.1234567", "20:25:52", "ab$cd.ef",
                          "2025520", "202552."}) {
        // Ten characters are just enough for the longest result, "hh:mm:ss.s". There is no room
        // for a terminator, so the returned length marks the end.
        char out[10];
        const size_t n = time_text_into(t, out);
        EXPECT_EQ(std::string(out, n), time_text(t, 4)) << t;
    }
}

TEST(Sentence, GgaExampleAndRecognition) {
    Fields f(kGga);
    EXPECT_EQ(f.integer(gga::quality), 1);
    // Taken as text, so the leading zero survives.
    EXPECT_EQ(f.text(gga::satellites), "05");
    EXPECT_EQ(f.text(gga::hdop), "1.9");
    EXPECT_EQ(f.number(gga::altitude), 174.5);
    EXPECT_EQ(f.text(gga::geoid), "43.4");
    auto pos = f.position(gga::latitude);
    ASSERT_TRUE(pos);
    EXPECT_EQ(float_text(pos->north), "48.2137016667");
    EXPECT_EQ(float_text(pos->east), "16.3745833333");

    // Control and non-ASCII bytes before the tag do not hide the sentence. Another talker does,
    // because the tag is matched with its GP.
    EXPECT_TRUE(is_gga(std::string("\x01\xff garbage ") + kGga));
    EXPECT_FALSE(is_gga("$GNGGA,161039.000,4812.8221,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000"));
    EXPECT_FALSE(is_rmc("$GLRMC,202552.000,A,4814.9911,N,01623.4331,E,17.93,221.77,041006,,,A"));
    // Field 0 holds whatever precedes the tag.
    EXPECT_EQ(Fields("junk$GPGGA,1,2").text(0), "junk$GPGGA");
}

TEST(Sentence, TagsAnywhereAndBothInOneLine) {
    const std::string both = std::string(kRmc) + kGga;
    EXPECT_TRUE(is_rmc(both));
    EXPECT_TRUE(is_gga(both));
    EXPECT_TRUE(is_gga("$GPGGA"));
    EXPECT_TRUE(is_gga("x$GPGGA"));
    EXPECT_FALSE(is_gga("$GPGG"));
    EXPECT_FALSE(is_gga(""));
    // The tag has to stand in one piece: the comma in "$GPRM,C" breaks it.
    EXPECT_FALSE(is_rmc("$GPGGA,$GPRM,C"));
}

TEST(Sentence, SplittingStopsAfterTheLastFieldAsked) {
    const std::string lines[] = {kRmc, kGga, "", ",", ",,,,,,,,,,,,,,,,,,,", "a,b", "$GPGGA,1,2,3",
                                 "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s"};
    for (const auto& line : lines) {
        const Fields all(line);
        for (size_t last = 0; last < 18; ++last) {
            // Stops splitting after field last. For "a,b" and last 0 the size is 1 instead of 2
            // and field 1 is absent, while field 0 reads as in the full split.
            const Fields part(line, last);
            for (size_t i = 0; i <= last && i < Fields::max_fields; ++i) {
                EXPECT_EQ(part.text(i), all.text(i)) << line << " " << last << " " << i;
            }
            // The end of the split is checked only below the topmost slots; the field values above
            // are compared up to max_fields.
            if (last + 1 < Fields::max_fields - 1) {
                EXPECT_FALSE(part.text(last + 1)) << line << " " << last;
                EXPECT_EQ(part.size(), std::min(all.size(), last + 1)) << line << " " << last;
            }
        }
    }
}

TEST(Sentence, FieldsThatAreMissingOrEmptyFail) {
    Fields empty_lat("$GPGGA,161039.000,,N,01622.4750,E,1,05,1.9,174.5,M,43.4,M,,0000");
    EXPECT_FALSE(empty_lat.position(gga::latitude));
    Fields short_line("$GPGGA,161039.000,4812.8221,N,01622.4750");
    // A position takes four fields in a row, both values and both hemispheres. This line stops at
    // field 4, so the E or W is missing and no half position comes back.
    EXPECT_FALSE(short_line.position(gga::latitude));
    EXPECT_FALSE(short_line.text(5));
    EXPECT_EQ(short_line.size(), 5u);
    // Many fields: the ones the converters use stay exact.
    Fields many("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s");
    EXPECT_EQ(many.text(11), "l");
    EXPECT_EQ(many.text(14), "o");
}

TEST(Coordinates, HemispheresAndZero) {
    struct Case {
        // 100.0 means 1 degree and 0 minutes, hence 1.0. South and west flip the sign even of
        // zero, which shows as -0.0, while lower-case letters leave it alone.
        double v;
        const char* hemi;
        const char* text;
    } cases[] = {
        {100.0, "W", "-1.0"}, {0.0, "N", "0.0"},  {0.0, "S", "-0.0"}, {0.0, "W", "-0.0"},
        {100.0, "s", "1.0"},  {100.0, "w", "1.0"}, {4814.9911, "S", "-48.2498516667"},
        {100.0, "W ", "1.0"},  // the test is exact
    };
    for (const auto& c : cases) EXPECT_EQ(float_text(dmmm2dec(c.v, c.hemi)), c.text) << c.v << c.hemi;
}

TEST(Coordinates, WestAtTheEndOfTheLineIsStillWest) {
    // The line end is gone before splitting, so the last field is exactly "W".
    Fields f("$GPRMC,202552.000,A,4814.9911,N,01623.4331,W");
    auto pos = f.position(rmc::latitude);
    ASSERT_TRUE(pos);
    // A line end still attached to the W would fail the exact test, like "W " above, and put the
    // point in the east.
    EXPECT_EQ(float_text(pos->east), "-16.3905516667");
}

TEST(TimeTexts, ShortFieldsGiveShortPieces) {
    // The separators are put in whether or not digits follow, so an empty field gives two bare
    // colons.
    EXPECT_EQ(time_text("2025", 4), "20:25:");
    EXPECT_EQ(time_text("", 4), "::");
    EXPECT_EQ(date_text("0410"), "04.10.");
    EXPECT_EQ(time_text("202552", 4), "20:25:52");
}

TEST(FixInstant, CalendarCarryAndYears) {
    struct Case {
        const char* date;
        const char* time;
        // An optional rather than a special number, because -1 is a real instant, one second
        // before 1970. It needs 64 bits since the year 68 is read as 2068, beyond the 32-bit
        // range; 69 is read as 1969.
        std::optional<std::int64_t> instant;
    } cases[] = {
        {"04.10.06", "20:25:52", 1159993552},
        {"01.01.70", "00:00:00", 0},
        {"31.12.69", "23:59:59", -1},
        {"01.01.68", "00:00:00", 3092601600},     // 2068: past 2038
        {"19.01.38", "03:14:08", 2147483648},
        {"04.10.06", "20:60:52", 1159995652},  // minute 60 is the next hour's minute 0
        {"00.03.24", "12:00:00", 1709208000},     // day 0: the last day of February 2024
        {"15.00.24", "00:00:00", 1702598400},     // month 0: December 2023
        {"29.02.23", "00:00:00", 1677628800},     // carries to 1 March 2023
        {"04.10", "20:25:52", std::nullopt},
        {"04.10.06", "20:25", std::nullopt},
        {"04.10.06.1", "20:25:52", std::nullopt},
        {"04.x.06", "20:25:52", std::nullopt},
        {"04.10.-1", "20:25:52", std::nullopt},
        {"01 Jan 1900 - Error", "20:25:52", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fix_instant(c.date, c.time), c.instant) << c.date << " " << c.time;
}

TEST(FixInstant, TimesOfDayAsReceiversWriteThemAndOtherwise) {
    // The quick reading of hh:mm:ss and the general one agree, and texts
    // that are no clock time still read the general way or fail.
    for (int h = 0; h < 100; h += 7) {
        for (int m = 0; m < 100; m += 13) {
            for (int sec = 0; sec < 100; sec += 11) {
                char t[16];
                std::snprintf(t, sizeof t, "%02d:%02d:%02d", h, m, sec);
                EXPECT_EQ(seconds_of_day(t), h * 3600 + m * 60 + sec) << t;
                EXPECT_EQ(fix_instant("01.01.70", t), h * 3600 + m * 60 + sec) << t;
            }
        }
    }
    EXPECT_EQ(seconds_of_day(" 1:02:03"), 3723);
    // Signs are accepted for each part: 3600 - 120 + 3 is 3483.
    EXPECT_EQ(seconds_of_day("+1:-2:03"), 3483);
    EXPECT_EQ(seconds_of_day("1:2:3"), 3723);
    EXPECT_EQ(seconds_of_day("10:20:3x"), std::nullopt);
    EXPECT_EQ(seconds_of_day("10:2030"), std::nullopt);
    EXPECT_EQ(seconds_of_day("10-20-30"), std::nullopt);
    // Midnight of that date: adding 73552 seconds for 20:25:52 gives the 1159993552 expected
    // above.
    EXPECT_EQ(day_start("04.10.06"), 1159920000);
    EXPECT_EQ(day_start("04.10.100"), std::nullopt);
}

// The two rows of 31.03.24 are one second apart in UTC, yet local time jumps from 01:59:59 to
// 03:00:00. Local dates carry the full year, which shows the century chosen for 69 and 60.
TEST(FixInstant, LocalTextsFollowTheZoneAndItsSummerTime) {
    // The tests run with TZ=Europe/Vienna.
    struct Case {
        const char* date;
        const char* time;
        const char* local_date;
        const char* local_time;
    } cases[] = {
        {"04.10.06", "20:25:52", "04.10.2006", "22:25:52"},  // summer time, UTC+2
        {"31.12.06", "23:30:00", "01.01.2007", "00:30:00"},  // winter time, UTC+1, next day
        {"31.03.24", "00:59:59", "31.03.2024", "01:59:59"},  // just before the change
        {"31.03.24", "01:00:00", "31.03.2024", "03:00:00"},  // just after it
        {"01.01.69", "12:00:00", "01.01.1969", "13:00:00"},
        {"01.07.60", "12:00:00", "01.07.2060", "14:00:00"},
    };
    for (const auto& c : cases) {
        auto t = fix_instant(c.date, c.time);
        // Both optionals are asserted before use, since reading an empty one is undefined.
        ASSERT_TRUE(t);
        auto local = local_texts(*t);
        ASSERT_TRUE(local);
        EXPECT_STREQ(local->date, c.local_date);
        EXPECT_STREQ(local->time, c.local_time);
    }
}
