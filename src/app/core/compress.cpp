#include "app/core/compress.h"

#include <filesystem>

#include "app/archive/archive.h"
#include "app/core/files.h"
#include "app/core/interrupted_line.h"
#include "common/interrupted.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool Files_for_kml2kmz(const std::vector<std::string>& paths, Log& log, Outputs* written) {
    Host& host = log.host();
    log.line({"\n\n Komprimiere Files:\n"});
    try {
        for (std::size_t k = 0; k < paths.size(); ++k) {
            host.progress(k, paths.size());
            std::string base = enter_folder_of(paths[k]);
            host.pump();
            log.open({"File: ", base});
            // Only the lower-case extension marks a KML document.
            bool kml = ends_with(base, ".kml");
            fs::path input = fs::u8path(base);
            require_regular_file(input);
            fs::path archive = fs::u8path(without_extension(base) + (kml ? ".kmz" : ".zip"));
            if (same_file(input, archive)) {
                log.line({" - skipped: the archive would replace the file itself"});
                continue;
            }
            const std::function<void()> pump = [&host] { host.pump(); };
            try {
                kml2kmz(input, archive, pump);
            } catch (Interrupted& stop) {
                stop.left = archive.filename().u8string() + " not written";
                throw;
            }
            if (kml) delete_file(input, pump);  // kml2kmz returns only once the archive is complete
            std::error_code ec;
            if (written) written->push_back(fs::absolute(archive, ec).u8string());
            log.line({" - fertig"});
        }
    } catch (const Interrupted& stop) {
        log_interrupted(log, "compression", stop);
        throw;
    } catch (const std::exception& e) {
        log.error(std::string("Error: ") + e.what());
        return false;
    }
    host.progress(paths.size(), paths.size());
    log.line({"\n\n  --- All Files are processed ---\n"});
    return true;
}

}  // namespace plenvix
