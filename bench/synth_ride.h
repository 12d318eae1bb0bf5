#pragma once
// A simulated ride: straights and curves of varying radius at speeds a rider
// would choose, braking ahead of tight curves, stops of a couple of minutes,
// climbs and descents, and the small wander of a real receiver's fixes.
#include <cstdint>

#include "synth_random.h"

namespace plenvix::synth {

// What the receiver reports for one fix.
struct Fix {
    double latitude;   // degrees, north positive
    double longitude;  // degrees, east positive
    double altitude;   // metres above sea level
    double speed_kmh;
    double course;     // degrees clockwise from north
    int satellites;
    double hdop;
};

struct RideStart {
    double latitude = 48.2137;
    double longitude = 16.3746;
    double altitude = 174.5;
    double first_stop_s = 1800;  // seconds of riding before the first stop
    double stop_every_s = 1800;  // and between later ones
    double stop_length_s = 0;    // standing time of a stop; 0: 100 to 160 s, drawn per stop
};

class Ride {
public:
    Ride(std::uint64_t seed, const RideStart& start);
    Fix fix() const;
    void advance(double seconds);

private:
    struct Segment {
        bool curve;
        double length;     // straight: metres
        double angle;      // curve: radians still to turn
        double radius0, radius1, total_angle;
        int turn;          // +1 right, -1 left
        double cruise;     // m/s the rider wants on this road
        double lateral;    // m/s^2 the rider accepts in curves
    };
    Segment make_segment();
    double radius_now(const Segment& s) const;
    double entry_speed(const Segment& s) const;
    double remaining_m(const Segment& s) const;
    void step(double h);  // one small integration step
    void next_segment();

    Random rnd_;
    RideStart start_;
    double north_m_ = 0, east_m_ = 0;  // true position relative to the start
    double heading_ = 0;               // radians clockwise from north
    double speed_ = 0;                 // m/s
    double altitude_;
    double grade_ = 0, grade_target_ = 0;
    double road_speed_ = 0;            // current road type's cruise speed
    int road_left_ = 0;                // segments until the road type changes
    Segment current_{}, upcoming_{};
    double along_ = 0;                 // metres done on a straight

    double clock_ = 0;                 // seconds since the start
    double next_stop_at_;
    double stop_left_ = 0;             // seconds still standing
    bool stopping_ = false;

    // Receiver wander: slowly varying offsets, not white noise.
    double wander_n_ = 0, wander_e_ = 0, wander_alt_ = 0;
    double reported_speed_kmh_ = 0, reported_course_ = 0;
    int satellites_ = 8;
    double hdop_noise_ = 0;
};

}  // namespace plenvix::synth
