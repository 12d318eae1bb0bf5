#include "nmea/time_texts.h"

#include <cstring>

#include <algorithm>
#include <array>
#include <cstdio>

#include "nmea/numbers.h"
#include "platform/local_time.h"

namespace plenvix {
namespace {

std::string_view piece(std::string_view s, size_t from, size_t n) {
    return from >= s.size() ? std::string_view() : s.substr(from, n);
}

long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
long long days_from_civil(long long y, long long m, long long d) {
    y -= m <= 2;
    long long era = floor_div(y, 400);
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The proleptic Gregorian date of a day count since 1970-01-01.
void civil_from_days(long long z, long long& y, int& m, int& d) {
    z += 719468;
    long long era = floor_div(z, 146097);
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

void two_digits(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

std::optional<std::array<long long, 3>> three_integers(std::string_view s, char sep) {
    std::array<long long, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
        size_t cut = s.find(sep);
        if ((k < 2) == (cut == std::string_view::npos)) return std::nullopt;
        auto v = read_integer(s.substr(0, cut));
        if (!v) return std::nullopt;
        out[k] = *v;
        s = cut == std::string_view::npos ? std::string_view() : s.substr(cut + 1);
    }
    return out;
}

std::string date_text(std::string_view d) {
    std::string out;
    out.reserve(8);
    out.append(piece(d, 0, 2)).append(".").append(piece(d, 2, 2)).append(".").append(piece(d, 4, 2));
    return out;
}

std::string time_text(std::string_view t, size_t fraction_chars) {
    std::string out;
    out.reserve(12);
    out.append(piece(t, 0, 2)).append(":").append(piece(t, 2, 2)).append(":").append(piece(t, 4, fraction_chars));
    return out;
}

size_t time_text_into(std::string_view t, char (&out)[10]) {
    size_t n = 0;
    auto put = [&](size_t from, size_t count) {
        const std::string_view p = piece(t, from, count);
        if (p.empty()) return;  // an empty piece may have no characters to copy from
        std::memcpy(out + n, p.data(), p.size());
        n += p.size();
    };
    put(0, 2);
    out[n++] = ':';
    put(2, 2);
    out[n++] = ':';
    put(4, 4);
    return n;
}

std::int64_t utc_seconds(long long year, long long month, long long day, long long hour, long long minute,
                         long long second) {
    long long m0 = month - 1;
    year += floor_div(m0, 12);
    m0 -= floor_div(m0, 12) * 12;
    long long days = days_from_civil(year, m0 + 1, 1) + (day - 1);
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<long long> full_year(long long yy) {
    if (yy < 0 || yy > 99) return std::nullopt;
    return yy <= 68 ? 2000 + yy : 1900 + yy;
}

std::optional<std::int64_t> day_start(std::string_view date) {
    auto d = three_integers(date, '.');
    if (!d) return std::nullopt;
    auto year = full_year((*d)[2]);
    if (!year) return std::nullopt;
    // Pieces of two characters keep every value small; no overflow here.
    return utc_seconds(*year, (*d)[1], (*d)[0], 0, 0, 0);
}

std::optional<std::int64_t> seconds_of_day(std::string_view time) {
    auto digit = [&](size_t i) { return time[i] >= '0' && time[i] <= '9'; };
    if (time.size() == 8 && time[2] == ':' && time[5] == ':' && digit(0) && digit(1) && digit(3) && digit(4) &&
        digit(6) && digit(7)) {
        // hh:mm:ss as receivers write it; anything else goes the general way.
        auto two = [&](size_t i) { return (time[i] - '0') * 10 + (time[i + 1] - '0'); };
        return std::int64_t{two(0)} * 3600 + two(3) * 60 + two(6);
    }
    auto t = three_integers(time, ':');
    if (!t) return std::nullopt;
    return (*t)[0] * 3600 + (*t)[1] * 60 + (*t)[2];
}

std::optional<std::int64_t> fix_instant(std::string_view date, std::string_view time) {
    auto day = day_start(date);
    auto seconds = seconds_of_day(time);
    if (!day || !seconds) return std::nullopt;
    return *day + *seconds;
}

std::optional<std::int64_t> rmc_instant_ms(std::string_view rmc_date, std::string_view rmc_time) {
    auto digits = [](std::string_view t, size_t n) {
        if (t.size() < n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
        }
        return true;
    };
    if (rmc_date.size() != 6 || !digits(rmc_date, 6) || !digits(rmc_time, 6)) return std::nullopt;
    auto two = [](std::string_view t, size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    // ddmmyy read as day_start reads its text, without making the text: this
    // runs for every fix, and a log's fixes mostly share their date.
    thread_local char last_date[6] = {};
    thread_local std::int64_t last_day = 0;
    if (rmc_date.compare(0, 6, last_date, 6) != 0) {
        last_day = utc_seconds(*full_year(two(rmc_date, 4)), two(rmc_date, 2), two(rmc_date, 0), 0, 0, 0);
        std::copy(rmc_date.begin(), rmc_date.end(), last_date);
    }
    const std::int64_t day = last_day;
    std::int64_t ms = (std::int64_t{two(rmc_time, 0)} * 3600 + two(rmc_time, 2) * 60 + two(rmc_time, 4)) * 1000;
    if (rmc_time.size() > 6) {
        if (rmc_time[6] != '.') return std::nullopt;
        std::int64_t scale = 100;
        for (size_t i = 7; i < rmc_time.size(); ++i) {
            const char c = rmc_time[i];
            if (c < '0' || c > '9') return std::nullopt;
            ms += (c - '0') * scale;
            scale /= 10;
        }
    }
    return day * 1000 + ms;
}

bool append_utc_datetime(std::string& out, std::int64_t instant, std::string_view fraction) {
    bool zero = true;
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
        zero = zero && c == '0';
    }
    const long long days = floor_div(instant, 86400);
    const long long secs = instant - days * 86400;
    long long year;
    int month, day;
    civil_from_days(days, year, month, day);
    if (year < 0 || year > 9999) return false;
    char text[20] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', 'T', '0', '0', ':', '0', '0', ':', '0', '0'};
    two_digits(text, static_cast<int>(year / 100));
    two_digits(text + 2, static_cast<int>(year % 100));
    two_digits(text + 5, month);
    two_digits(text + 8, day);
    two_digits(text + 11, static_cast<int>(secs / 3600));
    two_digits(text + 14, static_cast<int>(secs / 60 % 60));
    two_digits(text + 17, static_cast<int>(secs % 60));
    out.append(text, 19);
    if (!zero) out.append(".").append(fraction);
    out += 'Z';
    return true;
}

std::optional<LocalTexts> local_texts(std::int64_t instant) {
    std::tm tm{};
    if (!to_local_time(instant, tm)) return std::nullopt;
    long long year = tm.tm_year + 1900LL;
    if (year < 0 || year > 9999) return std::nullopt;
    LocalTexts out{};
    two_digits(out.date, tm.tm_mday);
    out.date[2] = '.';
    two_digits(out.date + 3, tm.tm_mon + 1);
    out.date[5] = '.';
    two_digits(out.date + 6, static_cast<int>(year / 100));
    two_digits(out.date + 8, static_cast<int>(year % 100));
    two_digits(out.time, tm.tm_hour);
    out.time[2] = ':';
    two_digits(out.time + 3, tm.tm_min);
    out.time[5] = ':';
    two_digits(out.time + 6, tm.tm_sec);
    return out;
}

}  // namespace plenvix
