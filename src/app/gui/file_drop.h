#pragma once
// Files dropped onto the window, handed on as if chosen in the dialog.
#include <functional>
#include <string>
#include <vector>

#include <wx/dnd.h>

namespace plenvix {

class FileDrop : public wxFileDropTarget {
public:
    using Adopt = std::function<bool(const std::vector<std::string>&)>;
    explicit FileDrop(Adopt adopt) : adopt_(std::move(adopt)) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    Adopt adopt_;
};

}  // namespace plenvix
