// panel_places TABLE PICTURE.bmp: builds the window as the program does, at
// the display's DPI, and writes where the panel put each of its children:
// TABLE gets the line "dpi N" (the panel's DPI) and then one line per child
// in Tab order, tab-separated: class, name, text (without its Alt letter's
// "&"), x, y, width, height, the width and height the code asked for (-1
// where it left the control's default; the toolkit keeps the asked size as
// the minimum), and the best width and height for the control's text.
// PICTURE gets the frame as the screen shows it. tests/windows/same_places.py
// compares the tables of two DPI values.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/gui/seams.h"
#include "no_answers.h"

namespace {

using plenvix::probe::NoBrowser;
using plenvix::probe::NoDialogs;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "panel_places: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Tabs and line ends of a label would break the table's lines.
std::string cell(const wxString& s) {
    std::string out = s.utf8_string();
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

void write_table(const plenvix::Converter_GUI& panel, const wxString& path) {
    FILE* f = _wfopen(path.wc_str(), L"wb");
    if (!f) fail("cannot write " + path.utf8_string());
    std::fprintf(f, "dpi %d\n", panel.GetDPI().y);
    for (const wxWindow* w : panel.GetChildren()) {
        const auto* combo = dynamic_cast<const wxComboBox*>(w);
        const wxRect r = w->GetRect();
        const wxSize asked = w->GetMinSize();
        const wxSize best = w->GetBestSize();
        std::fprintf(f, "%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n",
                     cell(w->GetClassInfo()->GetClassName()).c_str(), cell(w->GetName()).c_str(),
                     cell(combo ? combo->GetValue() : wxControl::RemoveMnemonics(w->GetLabel())).c_str(), r.x, r.y,
                     r.width, r.height, asked.x, asked.y, best.x, best.y);
    }
    if (std::fclose(f) != 0) fail("cannot write " + path.utf8_string());
}

// From the screen, as a person sees it: the frame's own DC leaves out
// what its children draw.
void save_picture(const wxWindow& frame, const wxString& path) {
    const wxRect r = frame.GetScreenRect();
    wxBitmap picture(r.GetSize(), 24);  // no alpha: what the screen gives has none
    wxScreenDC screen;
    wxMemoryDC mem(picture);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    if (!picture.SaveFile(path, wxBITMAP_TYPE_BMP)) fail("cannot write " + path.utf8_string());
}

class PlacesApp : public wxApp {
public:
    bool OnInit() override {
        if (argc != 3) fail("usage: panel_places TABLE PICTURE.bmp");
        table_ = argv[1];
        picture_ = argv[2];
        // A toolkit message must not wait in a dialog for a click.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        plenvix::PanelSetup setup{dialogs_, browser_, [](int status) { std::_Exit(status); }, false};
        frame_ = plenvix::create_main_window({"plenvix-converter"}, setup);
        // Time to map and paint the frame before its picture is taken.
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { done(); });
        timer_.StartOnce(1500);
        return true;
    }

private:
    void done() {
        frame_->Raise();
        frame_->Update();
        write_table(*frame_->panel, table_);
        save_picture(*frame_, picture_);
        frame_->Destroy();
    }

    wxString table_, picture_;
    NoDialogs dialogs_;
    NoBrowser browser_;
    plenvix::MainFrame* frame_ = nullptr;
    wxTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new PlacesApp);
    return wxEntry(argc, argv);
}
