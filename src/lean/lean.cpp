/*
 * Turns a lateral acceleration into lean angle and total force, first reducing speed and radius to
 * v^2 / r so that both inputs share one formula, and goes back to a capped radius.
 */
#include "lean/lean.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "lean/course_lean.h"
#include "platform/libm.h"

namespace plenvix {
namespace {

Lean lean_from(double Kurvenbeschl) {
    // Returned early because gravity / Kurvenbeschl below would divide by zero.
    if (Kurvenbeschl == 0) return {0.0, 1.0};
    const double Kraft_gesamt = std::sqrt(gravity * gravity + Kurvenbeschl * Kurvenbeschl) / gravity;
    // Equal to atan(a / g): with a equal to gravity it gives 90 - 45 = 45 degrees, at 1.41 g.
    const double Schraeglage = 90 - libm::atan(gravity / Kurvenbeschl) * (180.0 / pi);
    return {Schraeglage, Kraft_gesamt};
}

}  // namespace

Lean lean_for(double KMh, double radius) {
    const double mps = KMh / kmh_per_mps;
    return lean_from(mps * mps / radius);
}

Lean lean_of_lateral(double lateral) { return lean_from(std::fabs(lateral)); }

double radius_of_lateral(double KMh, double lateral) {
    const double mps = KMh / kmh_per_mps;
    const double a = std::fabs(lateral);
    if (a == 0) return course_lean::straight_radius_m;
    return std::min(mps * mps / a, course_lean::straight_radius_m);
}

std::string lean_method_text(bool from_course) {
    return from_course ? "Geschwindigkeit und Kurs" : "Kurvenradius durch drei Fixes";
}

}  // namespace plenvix
