/*
 * Turns speed and position, record by record, into a list whose newest entry is still being
 * measured, the others being fixed. A slow fix lengthens that entry or replaces it, and a fast one
 * can discard it. finish() must follow the last track(), as a short entry may still be waiting.
 */
#include "fixes/pauses.h"

#include <cmath>

#include "text/number_text.h"

namespace plenvix {
namespace {

constexpr double Bereich = 0.002;  // half-width of a pause's box, degrees

bool within(double v, double centre) { return centre - Bereich < v && v < centre + Bereich; }

}  // namespace

void PauseTracker::track(double KMh, double north, double east, std::optional<std::int64_t> GMT_time,
                         double step_km, double step_s) {
    // Below 6 km/h is slow and 11 or more is fast; 10.9 truncates to 10 and changes nothing.
    const double s = std::trunc(KMh);
    if (s < 6) {
        since_start_km_ += step_km;
        since_start_s_ += step_s;
        // Keeps back() valid below after a fast fix has emptied the list.
        if (Pause_.empty()) Pause_.push_back(PauseEntry{0, Position{0.0, 0.0}});
        PauseEntry& last = Pause_.back();
        if (within(north, last.Koordinaten.north)) {
            if (within(east, last.Koordinaten.east) && GMT_time && PauseStart_) {
                last.Anzahl = *GMT_time - *PauseStart_;
                last.km = since_start_km_;
                last.stood_s = since_start_s_;
            }
            return;  // inside the north band no new pause begins
        }
        // An entry of exactly 30 seconds stays. One whose start instant is unknown still holds 1
        // and goes here.
        if (last.Anzahl < 30) Pause_.pop_back();
        Pause_.push_back(PauseEntry{1, Position{north, east}});
        PauseStart_ = GMT_time;
        // Reset after the addition above, so the step that led to the pause's first fix isn't
        // counted in it.
        since_start_km_ = since_start_s_ = 0.0;
    } else if (s > 10) {
        if (!Pause_.empty()) {
            const PauseEntry& last = Pause_.back();
            bool placeholder = last.Koordinaten.north == 0 && last.Koordinaten.east == 0;
            if (last.Anzahl < 30 && !placeholder) Pause_.pop_back();
        }
    }
}

void PauseTracker::finish() {
    if (!Pause_.empty() && Pause_.back().Anzahl < 30) Pause_.pop_back();
}

std::string Sek_nach_HMS(std::int64_t seconds) {
    std::string out;
    append_int_padded(out, seconds / 60, 2);
    out += " Min ";
    append_int_padded(out, seconds % 60, 2);
    out += " Sek";
    return out;
}

}  // namespace plenvix
