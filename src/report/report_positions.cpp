/*
 * Turns GGA positions into report rows, adding up distance, elapsed time and passed midnights from
 * call to call. One PositionRows therefore serves one log, fed in order.
 */
#include "report/report_positions.h"

#include <algorithm>
#include <cmath>

#include "tracks/detail_colours.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

constexpr double day_s = 86400.0;

// "hh:mm:ss.s" of a time of day.
std::uint8_t clock_into(double s, char (&out)[15]) {
    // Rounds to tenths before splitting, so 59.96 s becomes 00:01:00.0; the last modulo turns
    // 86399.96 s into 00:00:00.0.
    const long long tenths = std::llround(std::fmod(s, day_s) * 10) % (static_cast<long long>(day_s) * 10);
    std::string text;
    append_int_padded(text, tenths / 36000, 2);
    text += ':';
    append_int_padded(text, tenths / 600 % 60, 2);
    text += ':';
    append_int_padded(text, tenths / 10 % 60, 2);
    text += '.';
    append_int(text, tenths % 10);
    text.copy(out, sizeof out);
    return static_cast<std::uint8_t>(std::min(text.size(), sizeof out));
}

}  // namespace

ReportRow PositionRows::row(const GgaPosition& p) {
    if (!origin_) origin_ = p.where;
    const FixAngles here(p.where);
    if (previous_) {
        // Without a distance the way stays as it was, yet the next step starts from this position.
        if (const std::optional<double> d = Entfernung(here, *previous_)) km_ += *d;
    }
    previous_ = here;
    ReportRow r{};
    r.clock_len = 0;
    if (p.seconds_of_day) {
        // A time of day well below the one before: the next day.
        if (last_s_ && *p.seconds_of_day + day_s / 2 < *last_s_) days_ += day_s;
        last_s_ = *p.seconds_of_day;
        const double at = *p.seconds_of_day + days_;
        if (!first_s_) first_s_ = at;
        // Never runs backwards: a slightly earlier time keeps the old value. After 86390 s, 5 s
        // counts as 86405, 15 s later.
        seconds_ = std::max(seconds_, at - *first_s_);
        r.clock_len = clock_into(*p.seconds_of_day, r.clock_text);
    }
    r.index = index_++;
    r.km = km_;
    r.seconds = seconds_;
    r.altitude = p.altitude;
    const auto [x, y] = local_metres(*origin_, p.where);
    r.x = x;
    r.y = y;
    r.colour = detail_colour_count;  // no speed to colour by
    return r;
}

}  // namespace plenvix
