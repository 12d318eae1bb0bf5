#pragma once
// The log control as a command writes to it: its view follows the newest
// line only while it is at the end, so that a user who scrolled up reads on
// there undisturbed.
#include <wx/string.h>
#include <wx/textctrl.h>

namespace plenvix {

class LogView {
public:
    explicit LogView(wxTextCtrl& log) : log_(log) {}
    void append(const wxString& text);

private:
    bool at_end() const;
    wxTextCtrl& log_;
    bool following_ = true;
    // Where the last append left the view: a view that has moved since was
    // moved by the user (or by a scroll to the end that was still due).
    int left_at_ = -1;
};

}  // namespace plenvix
