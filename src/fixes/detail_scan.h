#pragma once
// The first pass of the detail track: pairs every usable RMC sentence with
// the fix data of the latest GGA sentence and keeps one record per fix with
// the running distance, the extremes of speed and altitude and the curve
// radius at whole seconds.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "nmea/fields.h"
#include "nmea/geometry.h"
#include "nmea/line_reader.h"
#include "nmea/reading.h"
#include "lean/course_lean.h"
#include "fixes/detail_records.h"
#include "lean/course_lean.h"

namespace plenvix {

// A curve radius of the settled fixes' views, at the first fix of a second.
struct SecondRadius {
    size_t record;
    double radius;
};

// What the readers of the fixes need worked out: which curve radii (the
// lean from the course, when the reading asks for it, replaces both), and
// local times.
struct FixNeeds {
    bool by_time_text = true;   // the detail placemarks': whole-second fixes found by their time texts
    bool by_instant = true;     // the first fix of each second of the exact instant, the same at any rate
    bool local_time = true;     // the local date and time texts
    // The views' lean from speed and course, what the views of a run take,
    // while the placemarks keep their radius (the reading's precise lean
    // gives both the course's).
    bool by_course = false;
    // The positions of the good GGA sentences before the first record, for
    // a view that draws a log without settled fixes from them.
    bool gga_positions = false;
};

// Where a good GGA sentence puts the receiver: no speed and no date, which
// only RMC sentences carry.
struct GgaPosition {
    Position where;
    std::optional<double> seconds_of_day;  // UTC, with the fraction the log wrote
    std::optional<double> altitude;        // metres, absent on a two-dimensional fix
};

// The fraction of a second of a time text: its first three digits as
// milliseconds, and how many digits it has, up to three.
struct TimeFraction {
    std::uint16_t ms = 0;
    std::uint8_t digits = 0;
};

// The log's first fix where it made no record (its RMC sentence came
// before any GGA one): its place and exact instant, for a view that starts
// at the log's first fix.
struct UnrecordedFix {
    Position where;
    std::int64_t utc_ms;
    int fraction_digits;  // as the log wrote them, up to three
};

struct DetailScan {
    DetailList Details;
    // In the records' order; the reader of the records takes them from the front.
    std::deque<SecondRadius> second_radii;
    // The views' lateral accelerations from the course of the records that
    // keep a radius of their own for the placemarks (the others hold theirs,
    // Curve::view_lateral); in the records' order, as those.
    std::deque<LateralValue> view_laterals;
    TextPool texts;
    std::optional<Maxima> Max;  // absent until a good GGA sentence follows an RMC sentence
    std::optional<UnrecordedFix> first_unrecorded;  // absent also when its time has no exact instant
    // Only when asked for (FixNeeds::gga_positions), and only before the
    // first record: those read since the reader of the scan took them.
    std::vector<GgaPosition> gga_positions;
};

// The scan state, fed one sentence at a time.
class DetailScanner {
public:
    // With the reading of every talker, GGA qualities 4 and 5 (RTK fixed and
    // float) set the fix data as 1 and 2 do; with precise_lean every record
    // gets a lateral acceleration from speed and course instead of the
    // whole-second radius.
    explicit DetailScanner(const Reading& reading = {}, const FixNeeds& needs = {});
    // A line (or sentence) already known to be a GGA or an RMC one; an RMC
    // one of an accepted fix adds a record.
    void gga_line(std::string_view line);
    void rmc_line(std::string_view line);
    DetailScan& result() { return scan_; }
    // How many records from the front no later line can change: a curve
    // step reaches back over the newest few records only, the lean from
    // the course over a few seconds.
    size_t settled() const;
    // The log has ended: the records still waiting get their values.
    void finish();
    // How the lean from the course went; none without it.
    std::optional<LeanCount> lean_count() const;
    // Whether any RMC sentence was read, usable or not.
    bool rmc_seen() const { return rmc_seen_; }
    // The exact instant (UTC milliseconds) of the log's first fix: the first
    // RMC sentence with a date, time and place that made a record or came
    // before any GGA sentence (a log that writes its RMC sentence before the
    // GGA one of the same fix makes no record of its first fix).
    std::optional<std::int64_t> first_fix_ms() const { return first_fix_ms_; }

private:
    // Steps of rmc_line, inline: they run once per fix.
    inline double speed_and_distance(const std::optional<double>& knots, const FixAngles& here);
    inline void add_record(const Position& pos, double KMh, std::string_view date, std::string_view zeit,
                           const std::optional<TimeFraction>& fraction);
    void curve_step(const FixAngles& here, std::string_view time, size_t record);
    void set_radius(size_t record, double radius);
    void second_step(const FixAngles& here, size_t record, std::int64_t ms);
    void take_laterals();
    // A text of the records' sets, or the altitude's kind, takes a value.
    void set_text(std::string& text, std::string_view to);
    void set_kind(AltitudeKind kind);  // the course lean's new values into their records
    // A good GGA sentence's position, for the views that ask for them.
    void take_position(const Fields& f, const std::optional<double>& altitude);

    bool rtk_fixes_;
    FixNeeds needs_;
    bool course_in_records_;  // the lean from the course for everything: in the records
    std::optional<CourseLean> lean_;
    DetailScan scan_;
    bool fix_valid_ = false;  // Error_ lowered
    // The values of the latest GGA sentence that set them.
    std::string SATinUse_, HDOP_, HoeheMinus_, altitude_text_;
    double Hoehe_ = 0.0;
    AltitudeKind kind_ = AltitudeKind::none;
    bool rmc_seen_ = false;
    bool gga_seen_ = false;
    std::optional<std::int64_t> first_fix_ms_;
    bool first_fix_done_ = false;
    std::optional<std::string> datum_key_;  // the date field's start that datum_ was made of
    std::string datum_;
    // The text set of the newest record, and whether a text has changed since.
    std::optional<std::uint32_t> texts_index_;
    bool texts_changed_ = true;
    std::optional<Position> current_;  // empty after an RMC line that didn't read
    // Fixes keep the sines and cosines of their latitudes, for every
    // distance they take part in.
    std::optional<FixAngles> previous_;
    double Distance_all_ = 0.0;
    // The last two whole-second fixes, last1 the newer.
    std::optional<FixAngles> last1_, last2_;
    char last1_time_[10] = {};
    std::uint8_t last1_time_len_ = 0;
    // The records of the last two whole-second fixes; the three fixes of a
    // step at the newest record and the radius through them, which a step
    // of the views through the same three takes.
    size_t last1_record_ = 0, last2_record_ = 0;
    struct TextStep {
        size_t first, middle, last;
        std::optional<double> radius;
    };
    std::optional<TextStep> text_step_;
    // The first fixes of the two latest seconds, for the views' radius.
    struct SecondFix {
        FixAngles where;
        size_t record;
        std::int64_t second;
    };
    struct {
        std::optional<SecondFix> newest, before;
    } second_;
};

}  // namespace plenvix
