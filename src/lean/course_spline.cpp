#include "lean/course_lean.h"

#include <algorithm>
#include <cmath>

#include "lean/akima.h"
#include "lean/course_windows.h"
#include "nmea/geometry.h"

namespace plenvix {

using namespace course_windows;

// Whether a course agrees with the direction the positions around it took:
// the slope of a straight line through them over track_window_s. Without
// positions on both sides there is nothing against it.
bool CourseLean::on_track(std::size_t j) {
    Sample& s = samples_[j];
    if (s.on_track >= 0) return s.on_track;
    const auto [from, to] = window(j, track_half_ms);
    if (from == j || to == j + 1) return true;  // not known yet either: decided when it is
    double st = 0, se = 0, sn = 0, stt = 0, ste = 0, stn = 0;
    const double east_scale = mean_metres_per_degree * std::cos(s.where.north * (pi / 180));
    for (std::size_t k = from; k < to; ++k) {
        const double dt = (samples_[k].ms - s.ms) / 1000.0;
        const double e = (samples_[k].where.east - s.where.east) * east_scale;
        const double n = (samples_[k].where.north - s.where.north) * mean_metres_per_degree;
        st += dt, se += e, sn += n, stt += dt * dt, ste += dt * e, stn += dt * n;
    }
    const double count = static_cast<double>(to - from), spread = stt - st * st / count;
    const double ve = ste - st * se / count, vn = stn - st * sn / count;
    bool agrees = true;
    if (spread > 0 && (ve != 0 || vn != 0)) {
        const double track = std::atan2(ve, vn) * (180 / pi);
        agrees = std::fabs(turn_between(track, s.course)) <= course_lean::course_track_deg;
    }
    // Decided once no later fix can fall in its window.
    if (samples_.back().ms - s.ms >= track_half_ms) s.on_track = agrees;
    return agrees;
}

// The slope of Akima's spline through the courses around fix i that agree with
// the positions, up to a fix without a usable course on either side.
double CourseLean::spline_turn(std::size_t i) {
    const Sample& c = samples_[i];
    nodes_.clear();
    for (std::size_t j = i + 1; j-- > 0 && c.ms - samples_[j].ms <= spline_half_ms && !std::isnan(samples_[j].course);) {
        if (on_track(j)) nodes_.push_back(j);
    }
    std::reverse(nodes_.begin(), nodes_.end());
    for (std::size_t j = i + 1; j < samples_.size() && samples_[j].ms - c.ms <= spline_half_ms &&
                                !std::isnan(samples_[j].course);
         ++j) {
        if (on_track(j)) nodes_.push_back(j);
    }
    if (nodes_.size() < 2) return nan;
    // The fix inside the courses' span, which covers half the course window.
    const std::int64_t first = samples_[nodes_.front()].ms - c.ms, last = samples_[nodes_.back()].ms - c.ms;
    if (first > 0 || last < 0 || last - first < course_half_ms) return nan;
    node_t_.clear();
    node_course_.clear();
    for (std::size_t j : nodes_) {
        node_t_.push_back((samples_[j].ms - c.ms) / 1000.0);
        node_course_.push_back(samples_[j].course);
    }
    return akima_slope(node_t_.data(), node_course_.data(), nodes_.size(), 0.0, course_lean::slope_noise_deg_s) *
           (pi / 180);
}

}  // namespace plenvix
