#include "platform/local_time.h"

#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace plenvix {

#ifdef _WIN32
namespace {

constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
constexpr std::int64_t ticks_per_second = 10000000;  // FILETIME counts 100 ns

// The zone's rules in force in `year`: zones change their rules over the
// years, and a single TIME_ZONE_INFORMATION holds one year's.
bool zone_of_year(WORD year, TIME_ZONE_INFORMATION& out) {
    static std::once_flag read;
    static DYNAMIC_TIME_ZONE_INFORMATION zone{};
    static bool have_zone = false;
    std::call_once(read, [] { have_zone = GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID; });
    if (!have_zone) return false;
    // One year at a time is what a log needs; a log across New Year asks twice.
    static WORD cached_year = 0;
    static TIME_ZONE_INFORMATION cached{};
    if (cached_year != year) {
        if (!GetTimeZoneInformationForYear(year, &zone, &cached)) return false;
        cached_year = year;
    }
    out = cached;
    return true;
}

std::int64_t seconds_of(const SYSTEMTIME& st) {
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    return static_cast<std::int64_t>(u.QuadPart / ticks_per_second) - seconds_1601_to_1970;
}

}  // namespace

// The Windows zone, not the C runtime's: the runtime reads TZ only in its own
// "CET-1CEST" form and turns a zone name such as Europe/Vienna into UTC with
// US summer time. Wine derives the Windows zone from TZ, so under wine TZ
// decides as it does on Linux.
bool to_local_time(std::int64_t t, std::tm& out) {
    if (t < -seconds_1601_to_1970 || t > 253402300799) return false;  // 1601 to 9999
    ULARGE_INTEGER u;
    u.QuadPart = static_cast<ULONGLONG>(t + seconds_1601_to_1970) * ticks_per_second;
    FILETIME ft{u.LowPart, u.HighPart};
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&ft, &utc)) return false;
    TIME_ZONE_INFORMATION zone;
    if (!zone_of_year(utc.wYear, zone)) return false;
    if (!SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) return false;
    out = std::tm{};
    out.tm_year = local.wYear - 1900;
    out.tm_mon = local.wMonth - 1;
    out.tm_mday = local.wDay;
    out.tm_hour = local.wHour;
    out.tm_min = local.wMinute;
    out.tm_sec = local.wSecond;
    out.tm_wday = local.wDayOfWeek;
    SYSTEMTIME jan1{local.wYear, 1, 0, 1, 0, 0, 0, 0};
    SYSTEMTIME day{local.wYear, local.wMonth, 0, local.wDay, 0, 0, 0, 0};
    out.tm_yday = static_cast<int>((seconds_of(day) - seconds_of(jan1)) / 86400);
    // Ahead of UTC by more than the standard bias: summer time.
    std::int64_t ahead_minutes = (seconds_of(local) - t) / 60;
    out.tm_isdst = ahead_minutes != -(zone.Bias + zone.StandardBias) ? 1 : 0;
    return true;
}
#else
bool to_local_time(std::int64_t t, std::tm& out) {
    // The reentrant call doesn't re-read the zone on every call; tzset once.
    static std::once_flag zone_read;
    std::call_once(zone_read, [] { tzset(); });
    std::time_t tt = static_cast<std::time_t>(t);
    if (static_cast<std::int64_t>(tt) != t) return false;
    return localtime_r(&tt, &out) != nullptr;
}
#endif

}  // namespace plenvix
