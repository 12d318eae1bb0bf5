#pragma once
// The trigonometric functions whose last bits the outputs show (distances
// by the law of cosines, radii, lean angles): the same on every platform.
// Elsewhere the C library's; on Windows glibc's own code, built for the
// Windows programs as the Linux build's libm runs it, since the Windows
// runtime's results differ in the last bit now and then and acos near 1
// makes that visible.
#include <cmath>

#ifdef _WIN32
extern "C" {
double plenvix_glibc_sin(double);
double plenvix_glibc_cos(double);
double plenvix_glibc_atan(double);
double plenvix_glibc_acos(double);
}
#endif

namespace plenvix::libm {

#ifdef _WIN32
inline double sin(double x) { return plenvix_glibc_sin(x); }
inline double cos(double x) { return plenvix_glibc_cos(x); }
inline double atan(double x) { return plenvix_glibc_atan(x); }
inline double acos(double x) { return plenvix_glibc_acos(x); }
#else
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double atan(double x) { return std::atan(x); }
inline double acos(double x) { return std::acos(x); }
#endif

}  // namespace plenvix::libm
