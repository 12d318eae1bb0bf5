/*
 * Turns positions in metres into a text of NMEA sentences, one GGA and one RMC per fix, both
 * printed from the same time and coordinate strings so that they agree exactly. Metres become
 * degrees on a sphere around the start point, and each sentence gets its checksum last.
 */
#include "support/ride_log.h"

#include <cmath>
#include <cstdio>

#include "support/test_support.h"

namespace plenvix::test {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double metres_per_degree = 111194.93;  // along a meridian, on the sphere of the geometry

}  // namespace

std::string ride_log(const std::vector<RideFix>& fixes, double north0, double east0, const LogFormat& format) {
    std::string log = "$GPTXT,01,01,02,ride*00\n";
    for (const RideFix& f : fixes) {
        const double lat = north0 + f.y / metres_per_degree;
        // The cosine is taken at north0 for every fix, so equal x gives equal longitude; at 48.2
        // degrees north one degree is about 74.1 km.
        const double lon = east0 + f.x / (metres_per_degree * std::cos(north0 * pi / 180));
        // The time in units of its last printed digit, rounded once so that
        // a carry reaches the seconds.
        long long unit = 1;
        for (int k = 0; k < format.time_decimals; ++k) unit *= 10;
        // With 3 decimals, t = 59.9996 gives n = 60000 + 36000000 and second = 36060, printed as
        // 100100.000 and not with 60 seconds.
        const long long n = std::llround(f.t * static_cast<double>(unit)) + 10LL * 3600 * unit;
        const long long second = n / unit, day_s = 24LL * 3600;
        char time[32], date[32], body[256];
        std::snprintf(time, sizeof time, "%02lld%02lld%02lld.%0*lld", second % day_s / 3600, second / 60 % 60,
                      second % 60, format.time_decimals, n % unit);
        // Fourteen hours into the ride second reaches 86400, and the day becomes 15.
        std::snprintf(date, sizeof date, "%02lld0626", 14 + second / day_s);
        const std::string la = ddmm(lat, 2, format.minute_decimals), lo = ddmm(lon, 3, format.minute_decimals);
        char course[32] = "";
        if (!format.course_empty) std::snprintf(course, sizeof course, "%.*f", format.course_decimals, f.course);
        std::snprintf(body, sizeof body, "GPGGA,%s,%s,%c,%s,%c,1,08,1.0,%.1f,M,43.4,M,,0000", time, la.c_str(),
                      lat < 0 ? 'S' : 'N', lo.c_str(), lon < 0 ? 'W' : 'E', f.alt);
        const std::string gga = with_checksum(body) + "\n";
        std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,%c,%s,%c,%.*f,%s,%s,,,A", time, la.c_str(),
                      lat < 0 ? 'S' : 'N', lo.c_str(), lon < 0 ? 'W' : 'E', format.speed_decimals, f.kmh / 1.852,
                      course, date);
        const std::string rmc = with_checksum(body) + "\n";
        log += format.rmc_first ? rmc + gga : gga + rmc;
    }
    return log + "$GPTXT,01,01,02,end*00\n";
}

}  // namespace plenvix::test
