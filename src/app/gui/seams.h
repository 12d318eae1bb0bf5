#pragma once
// What the window asks of the user and of the desktop, behind small
// interfaces so that tests can answer in place of a person.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

class wxWindow;

namespace plenvix {

struct Dialogs {
    virtual ~Dialogs() = default;
    // The Yes/No question about a log without fix, `preset` its default
    // button; true for Yes. It leaves the window's close box live.
    virtual bool ask_yes_no(const std::string& message, Answer preset) = 0;
    // Ends the open question about a log as No (the window is closing).
    virtual void end_question() = 0;
    // Whether to stop the running command and close the window (Exit or the
    // close box during a run), Yes the default; true for Yes.
    virtual bool ask_to_stop(const std::string& message) = 0;
    // A file-open dialog with multiple selection in the current directory;
    // the chosen full paths, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> open_files(const std::string& title,
                                                               const std::string& wildcard) = 0;
    // A small menu of `items` below `anchor` (the button that opens it):
    // the index of the item chosen, or nothing when it is dismissed.
    virtual std::optional<std::size_t> pick(wxWindow& anchor, const std::vector<std::string>& items) = 0;
};

struct Browser {
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace plenvix
