#pragma once
// The real dialogs and browser behind the window's seams.
#include <wx/window.h>

#include "app/gui/seams.h"

namespace plenvix {

// Shows the modal "No Fix in NMEA-Log found" message box; "JA" or "NEIN".
std::string promptYesNo(const std::string& message);

class WxDialogs : public Dialogs {
public:
    explicit WxDialogs(wxWindow* parent = nullptr) : parent_(parent) {}
    void set_parent(wxWindow* parent) { parent_ = parent; }
    bool ask_yes_no(const std::string& message) override { return promptYesNo(message) == "JA"; }
    std::optional<std::vector<std::string>> open_files(const std::string& title, const std::string& wildcard) override;

private:
    wxWindow* parent_;
};

class WxBrowser : public Browser {
public:
    void open(const std::string& url) override;
};

// Text of the program (UTF-8, or raw bytes of a file name) for a control;
// bytes that are no UTF-8 still show, as octal escapes.
wxString to_wx(const std::string& text);
// A path from the toolkit in the file system's own encoding.
std::string from_wx_path(const wxString& path);

}  // namespace plenvix
