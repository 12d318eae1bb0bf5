#pragma once
// How the user turns on the run's settings that a text points to, in the
// words of whoever runs it: the window names its check boxes, a command
// line its options. The run asks its host once and hands them down with the
// other settings; what a run computes keeps no words of the host.
#include <string>

namespace plenvix {

struct SettingNames {
    std::string all_talkers = "--all-talkers";
    std::string precise_lean = "--precise-lean";
};

}  // namespace plenvix
