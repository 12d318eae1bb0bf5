#pragma once
// A Yes/No question that leaves the window behind it live. A modal message
// box would swallow the frame's close box; this one lets the frame end it
// (as No) and then stop the run that asked.
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include "common/host.h"

namespace plenvix {

class QuestionDialog : public wxDialog {
public:
    QuestionDialog(wxWindow* parent, const wxString& title, const wxString& message, Answer preset);
    // Shows the question and returns once it is answered or ended, the
    // toolkit working meanwhile.
    Answer ask();
    // Ends the question as No.
    void end_as_no() { finish(Answer::no); }

private:
    void finish(Answer answer);

    Answer answer_ = Answer::no;
    bool done_ = false;
    wxEventLoopBase* loop_ = nullptr;
};

}  // namespace plenvix
