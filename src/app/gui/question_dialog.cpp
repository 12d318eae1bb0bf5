/*
 * Asks a Yes/No question in a dialog shown without ShowModal, waiting in an event loop of its own.
 * Buttons, Escape and the close box all lead to finish(), which stores the answer and ends the
 * loop that ask() runs.
 */
#include "app/gui/question_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace plenvix {

QuestionDialog::QuestionDialog(wxWindow* parent, const wxString& title, const wxString& message, Answer preset)
    : wxDialog(parent, wxID_ANY, title) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxALL, FromDIP(12));
    row->Add(new wxStaticText(this, wxID_ANY, message), 1, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(12));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(row, 1, wxEXPAND);
    all->Add(CreateStdDialogButtonSizer(wxYES | wxNO), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(all);

    auto* preset_button = dynamic_cast<wxButton*>(FindWindow(preset == Answer::yes ? wxID_YES : wxID_NO));
    if (preset_button) {
        preset_button->SetDefault();
        preset_button->SetFocus();
    }
    SetEscapeId(wxID_NO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetId() == wxID_YES || e.GetId() == wxID_NO) {
            finish(e.GetId() == wxID_YES ? Answer::yes : Answer::no);
        } else {
            e.Skip();
        }
    });
    // Not skipped, so the default close handling doesn't run and ask() still hides the dialog
    // itself.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(Answer::no); });
}

Answer QuestionDialog::ask() {
    CentreOnParent();
    Show();
    // Once answered, finish() does nothing more, so a loop started now would have nothing to end
    // it.
    if (!done_) {
        wxGUIEventLoop loop;
        loop_ = &loop;
        loop.Run();
        loop_ = nullptr;
    }
    Hide();
    return answer_;
}

void QuestionDialog::finish(Answer answer) {
    // The first answer stands: end_as_no() after a click on Yes leaves Yes.
    if (done_) return;
    answer_ = answer;
    done_ = true;
    if (loop_) loop_->ScheduleExit();
}

}  // namespace plenvix
