#pragma once
// Lean angle and total G from the lateral acceleration of a fix: from a
// curve radius (the default) or from the course (tracks/course_lean.h).
#include <string>
#include <string_view>

namespace plenvix {

struct Lean {
    double Schraeglage;   // degrees
    double Kraft_gesamt;  // g
};

// On a curve of `radius` metres at `KMh`.
Lean lean_for(double KMh, double radius);
// Of a lateral acceleration in m/s^2, either sign.
Lean lean_of_lateral(double lateral);
// The radius shown for a lateral acceleration at `KMh`: v^2 / a, and on a
// straight (a = 0) or beyond it the radius of a straight.
double radius_of_lateral(double KMh, double lateral);

// How the lean was found, as the views say it: "Geschwindigkeit und Kurs"
// or "Kurvenradius durch drei Fixes".
std::string lean_method_text(bool from_course);

}  // namespace plenvix
