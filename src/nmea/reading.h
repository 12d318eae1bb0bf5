#pragma once
// How the run has the log read and its fixes worked out: the same settings
// go to the fix test and to every builder.
#include "common/lap_lines.h"
#include "common/setting_names.h"

namespace plenvix {

struct Reading {
    // GGA and RMC sentences of every talker, one per kind and UTC time, with
    // checksums checked; RTK fixes count as fixes (nmea/all_talkers.h).
    bool all_talkers = false;
    // The detail track's lean angle and G from speed and course at every
    // fix (lean/course_lean.h) instead of the whole-second radius, as the
    // other views always take theirs.
    bool precise_lean = false;
    // Where the laps of the calculation "Runden" are timed.
    LapLines laps;
    // How the texts that point to a setting name it: the run's host's words.
    SettingNames setting_names;
};

}  // namespace plenvix
