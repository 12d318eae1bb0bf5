#pragma once
// Numbers that several folders compute with, each written once so that every
// computation takes the very same double.
namespace plenvix {

inline constexpr double pi = 3.14159265358979323846;
// Standard gravity as the lean angle takes it, m/s^2.
inline constexpr double gravity = 9.81;
// km/h in one m/s.
inline constexpr double kmh_per_mps = 3.6;

}  // namespace plenvix
