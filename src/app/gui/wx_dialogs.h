#pragma once
// The real dialogs and browser behind the window's seams.
#include <wx/window.h>

#include "app/gui/seams.h"

namespace plenvix {

class QuestionDialog;

class WxDialogs : public Dialogs {
public:
    explicit WxDialogs(wxWindow* parent = nullptr) : parent_(parent) {}
    void set_parent(wxWindow* parent) { parent_ = parent; }
    // "No Fix in NMEA-Log found", over the window.
    bool ask_yes_no(const std::string& message, Answer preset) override;
    void end_question() override;
    // A modal message box "Stop and exit?".
    bool ask_to_stop(const std::string& message) override;
    std::optional<std::vector<std::string>> open_files(const std::string& title, const std::string& wildcard) override;
    // A popup menu under the anchor's lower left corner.
    std::optional<std::size_t> pick(wxWindow& anchor, const std::vector<std::string>& items) override;

private:
    wxWindow* parent_;
    QuestionDialog* question_ = nullptr;  // while one is open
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
