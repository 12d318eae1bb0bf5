#include "app/core/files.h"

#include <algorithm>

namespace plenvix {

void Files_uebernehmen(FileList& files, const std::vector<std::string>& paths, Log& log) {
    files = paths;
    std::sort(files.begin(), files.end());  // by character code
    log.line({"choosen Files:\n"});
    for (const std::string& path : files) log.line({" ", base_name(path)});
    log.line({"\n"});
}

}  // namespace plenvix
