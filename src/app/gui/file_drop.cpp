/*
 * Converts the dropped names to paths; the adopt callback's result accepts or refuses the drop.
 */
#include "app/gui/file_drop.h"

#include "app/gui/wx_dialogs.h"

namespace plenvix {

bool FileDrop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(from_wx_path(n));
    return adopt_(paths);
}

}  // namespace plenvix
