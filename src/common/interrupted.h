#pragma once
#include <string>

namespace plenvix {

// Thrown by a host's pump when the user asked the command to stop (Ctrl-C,
// a closed window). Not a std::exception, so that a failure's handler lets
// it pass; those on its way remove what they left unfinished and say in
// `left` what that was, for the command's last log line.
struct Interrupted {
    std::string left;
};

// `left` for a document `name` that was being written when the interrupt
// came, and was removed (or not).
inline std::string discarded_text(bool removed, const std::string& name) {
    return "unfinished " + name + (removed ? " removed" : " left: it could not be removed");
}

}  // namespace plenvix
