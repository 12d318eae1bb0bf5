#include "app/gui/wx_dialogs.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdio>

#include "app/gui/question_dialog.h"
#include "platform/open_file.h"

namespace plenvix {
namespace {

// The menu's items by their place, clear of the toolkit's own ids.
constexpr int first_pick_id = wxID_HIGHEST + 1;

}  // namespace

wxString to_wx(const std::string& text) {
    wxString s = wxString::FromUTF8(text.data(), text.size());
    if (!s.empty() || text.empty()) return s;
    // The octal mapping also doubles every backslash, so only for text that
    // isn't UTF-8.
    static wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    return wxString(text.data(), lenient, text.size());
}

std::string from_wx_path(const wxString& path) {
#ifdef __WXMSW__
    // Windows' names are wide text: in UTF-8 they are whole.
    return path.utf8_string();
#else
    wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : path.utf8_string();
#endif
}

bool WxDialogs::ask_yes_no(const std::string& message, Answer preset) {
    QuestionDialog question(parent_, "No Fix in NMEA-Log found", to_wx(message), preset);
    question_ = &question;
    const Answer answer = question.ask();
    question_ = nullptr;
    return answer == Answer::yes;
}

void WxDialogs::end_question() {
    if (question_) question_->end_as_no();
}

bool WxDialogs::ask_to_stop(const std::string& message) {
    return wxMessageBox(to_wx(message), "Stop and exit?", wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, parent_) == wxYES;
}

std::optional<std::vector<std::string>> WxDialogs::open_files(const std::string& title, const std::string& wildcard) {
    wxFileDialog dialog(parent_, to_wx(title), wxGetCwd(), wxEmptyString, to_wx(wildcard),
                        wxFD_OPEN | wxFD_MULTIPLE);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::string> out;
    for (const wxString& p : paths) out.push_back(from_wx_path(p));
    return out;
}

std::optional<std::size_t> WxDialogs::pick(wxWindow& anchor, const std::vector<std::string>& items) {
    wxMenu menu;
    for (std::size_t k = 0; k < items.size(); ++k) menu.Append(first_pick_id + static_cast<int>(k), to_wx(items[k]));
    const int id = anchor.GetPopupMenuSelectionFromUser(menu, wxPoint(0, anchor.GetSize().y));
    if (id < first_pick_id || id >= first_pick_id + static_cast<int>(items.size())) return std::nullopt;
    return static_cast<std::size_t>(id - first_pick_id);
}

void WxBrowser::open(const std::string& url) {
    // Not the toolkit's launcher: the browser would inherit standard output
    // and error, and its start-up chatter would land in the log.
    const OpenResult r = open_address(url, [] { wxTheApp->Yield(true); });
    if (r.how == Opened::no_program) std::fprintf(stderr, "no browser for %s\n", url.c_str());
    if (r.how == Opened::failed) std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), r.why.c_str());
}

}  // namespace plenvix
