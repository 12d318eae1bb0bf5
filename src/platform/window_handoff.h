#pragma once
// Handing a message from a second start of the window to the window that
// runs, on Windows: a message-only window of the running one takes a
// WM_COPYDATA. Elsewhere the window uses the toolkit's own channel and these
// do nothing.
#include <functional>
#include <string>

namespace plenvix {

// Sends `message` to the running window of this session and lets it come
// to the front; false when there is none or it did not take the message.
bool hand_to_running_window(const std::string& message);

// Makes this process the one that takes the messages; `take` is called on
// the thread of the event loop, which must be the caller's. False when the
// receiver cannot be made.
bool receive_handed_messages(std::function<void(std::string)> take);

}  // namespace plenvix
