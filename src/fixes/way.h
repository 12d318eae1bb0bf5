#pragma once
// The way the fixes cover: the one running distance that every view of the
// settled fixes shows (Statistik's "Strecke", the report's ride chart, the
// laps' distances). Unlike the detail placemarks' "Distance", which sums
// every step as it is, it does not grow with a standing receiver's noise:
// a step counts at most as far as the faster of its fixes' speeds allows in
// its time, and nothing where every fix it joins says the bike stands.
#include <optional>

namespace plenvix {

// The time of a fix may run back a little (fixes written out of order) and
// still belong to the ride; beyond this it is another stretch of time.
inline constexpr double out_of_order_s = 60.0;
// A fix more than this after the latest one starts another stretch.
inline constexpr double time_jump_s = 24.0 * 3600;
// Below this the bike stands: what a receiver says it moves then is the
// noise of its Doppler speed (a few tenths of a km/h, some receivers more).
inline constexpr double way_standing_kmh = 3.0;

// What the way says at a fix.
struct WayStep {
    double km;        // the running distance at the fix
    bool time_break;  // the fix starts another stretch of time: no step spans the break
};

// Takes the fixes in log order.
class WayCounter {
public:
    // `distance_all_km`: the fix's running sum of every step as it is (the
    // record's Distance_all); `t`: its exact instant in seconds, if any.
    WayStep next(double distance_all_km, double kmh, const std::optional<double>& t);

private:
    double km_ = 0.0;
    std::optional<double> last_distance_all_;
    std::optional<double> latest_;  // the latest instant of the stretch
    // The steps since the newest fix with a time, and the highest speed of
    // the fixes they join: bounded once the next time is known.
    double pending_km_ = 0.0, pending_kmh_ = 0.0;
    double spare_km_ = 0.0;  // the allowance the step before left, at most its own
};

}  // namespace plenvix
