#pragma once
// The GGA and RMC sentences of one fix as a GP-talker receiver writes them,
// with their checksums.
#include <cstdint>
#include <string>

#include "synth_ride.h"

namespace plenvix::synth {

// A UTC instant in tenths of a second since 1970.
using Tenths = std::int64_t;

// Appends "$GPGGA,...*HH\n" then "$GPRMC,...*HH\n".
void append_fix_sentences(std::string& out, Tenths when, const Fix& fix);

// Seconds since 1970 of a UTC calendar date and time (proleptic Gregorian).
std::int64_t utc_seconds_of(int year, int month, int day, int hour, int minute, int second);

}  // namespace plenvix::synth
