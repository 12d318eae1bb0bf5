#pragma once
// What the detail scan keeps of every accepted fix. A day at 10 Hz is close
// to a million records, so a record is 64 bytes of numbers and one short
// text; the texts that change rarely (date, satellites, HDOP, geoid) live
// once in a shared pool and records point at them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/fields.h"

namespace plenvix {

// How the altitude of a record is known.
enum class AltitudeKind : std::uint8_t {
    number,       // read from a GGA sentence of a good fix
    placeholder,  // "0.0" set by a sentence without a fix
    unreadable,   // a good fix whose altitude field is no number: its text is kept
    none,         // no GGA sentence has given values yet
};

// The texts of a record that come from the log, and how its altitude is known.
struct DetailTexts {
    std::string_view Datum;  // UTC date text dd.mm.yy
    std::string_view SATinUse;
    std::string_view HDOP;
    std::string_view HoeheMinus;  // geoid separation
    std::string_view altitude;    // the altitude's text when it is no number
    AltitudeKind kind = AltitudeKind::none;
};

// What a record knows of the curve it is on.
enum class Curve : std::uint8_t {
    none,     // nothing of its own: the radius of a record before it holds
    radius,   // a radius through three whole-second fixes
    lateral,  // a lateral acceleration from speed and course (lean/course_lean.h)
    // Nothing of its own for the placemarks, and the views' lateral
    // acceleration from the course: the views' value costs no memory of its
    // own while the records are kept.
    view_lateral,
};

// The fraction of a second of a fix's UTC time, to the millisecond, as the
// log wrote it (the time text keeps only its tenths).
inline constexpr std::uint16_t no_fraction_ms = 1023;  // the time's fraction is no number

struct Detail {
    double East;
    double North;
    double KMh;
    double Distance_all;  // km
    union {
        double radius;   // metres, with Curve::radius
        double lateral;  // m/s^2, positive in a right-hand curve, with Curve::lateral and view_lateral
    };
    double Hoehe;  // metres; only when the altitude kind is number
    // Bit fields keep a record at 64 bytes: a day at 10 Hz holds close to a
    // million of them while the detail track is written.
    std::uint32_t texts : 30;  // index into the text pool
    std::uint32_t curve_kind : 2;
    char Zeit[10];  // UTC time text hh:mm:ss.s
    // The log's fraction of the second: its first three digits as
    // milliseconds (no_fraction_ms when it is no number), and how many
    // digits it has, up to three.
    std::uint16_t fraction_ms : 10;
    std::uint16_t fraction_digits : 2;
    std::uint16_t Zeit_len : 4;

    std::string_view time_text() const { return {Zeit, Zeit_len}; }
    Curve curve() const { return static_cast<Curve>(curve_kind); }
    void set_curve(Curve c) { curve_kind = static_cast<std::uint32_t>(c); }
    bool has_radius() const { return curve() == Curve::radius; }
};
static_assert(sizeof(Detail) <= 64, "detail records must stay compact");

// Text sets, stored once per change: a record's set is shared with the
// records before it as long as nothing in it changes.
class TextPool {
public:
    // The index of a set equal to `t`; adds one when it differs from the newest.
    std::uint32_t intern(const DetailTexts& t);
    DetailTexts get(std::uint32_t index) const;
    AltitudeKind kind(std::uint32_t index) const { return sets_[index].kind; }
    // Where the texts are now: a set got before is valid while this stays.
    const char* storage() const { return chars_.data(); }

private:
    struct Stored {
        std::uint32_t offset;
        std::uint32_t length[5];
        AltitudeKind kind;
    };
    std::string chars_;
    std::vector<Stored> sets_;
};

// A growing list of records in fixed blocks: no reallocation copies, so the
// peak memory stays at what the records need.
class DetailList {
public:
    void push_back(const Detail& d);
    // Frees the blocks that hold only records below `index`: a reader that
    // has taken them keeps no more than a block or two.
    void release_below(size_t index);
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Detail& operator[](size_t i) { return blocks_[i / block_size][i % block_size]; }
    const Detail& operator[](size_t i) const { return blocks_[i / block_size][i % block_size]; }

private:
    static constexpr size_t block_size = 8192;
    std::vector<std::unique_ptr<Detail[]>> blocks_;
    size_t size_ = 0;
};

// One extreme of the track: its value and where it occurred (a position can
// be empty when the RMC sentence before it didn't read).
struct Extreme {
    double value;
    std::optional<Position> where;
};

// Highest speed, lowest altitude, highest altitude.
struct Maxima {
    Extreme speed;
    Extreme lowest;
    Extreme highest;
};

}  // namespace plenvix
