#pragma once
#include <stdexcept>
#include <string>

namespace plenvix {

// A fault that ends the current command (a run or a compression); its text is
// the error report the log shows.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace plenvix
