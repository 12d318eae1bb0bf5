#pragma once
// What the window asks of the user and of the desktop, behind small
// interfaces so that tests can answer in place of a person.
#include <optional>
#include <string>
#include <vector>

namespace plenvix {

struct Dialogs {
    virtual ~Dialogs() = default;
    // A modal Yes/No question about a log without fix; true for Yes.
    virtual bool ask_yes_no(const std::string& message) = 0;
    // A file-open dialog with multiple selection in the current directory;
    // the chosen full paths, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> open_files(const std::string& title,
                                                               const std::string& wildcard) = 0;
};

struct Browser {
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace plenvix
