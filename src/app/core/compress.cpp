#include "app/core/compress.h"

#include <filesystem>

#include "app/core/archive.h"
#include "app/core/files.h"

namespace fs = std::filesystem;

namespace plenvix {

bool Files_for_kml2kmz(const std::vector<std::string>& paths, Log& log) {
    log.line({"\n\n Komprimiere Files:\n"});
    try {
        for (const std::string& path : paths) {
            fs::path full = fs::u8path(path);
            if (full.has_parent_path()) fs::current_path(full.parent_path());
            std::string base = full.filename().u8string();
            log.host().pump();
            log.open({"File: ", base});
            bool kml = base.size() >= 4 && base.compare(base.size() - 4, 4, ".kml") == 0;
            std::string archive = without_extension(base) + (kml ? ".kmz" : ".zip");
            if (archive == base) {
                // A .zip file would be packed over itself.
                log.line({" - skipped: the archive would replace the file itself"});
                continue;
            }
            kml2kmz(fs::u8path(base), fs::u8path(archive));
            if (kml) fs::remove(fs::u8path(base));  // only once its archive is complete
            log.line({" - fertig"});
        }
    } catch (const std::exception& e) {
        log.error(std::string("Error: ") + e.what());
        return false;
    }
    log.line({"\n\n  --- All Files are processed ---\n"});
    return true;
}

}  // namespace plenvix
