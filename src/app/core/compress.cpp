/*
 * Packs files one after another, each from within its own folder, while a gauge and a log follow
 * along. The sizes are added up first; then a file is checked, packed by kml2kmz and, if it was a
 * .kml, deleted. An ordinary error is logged and ends the run with false, leaving the remaining
 * files unpacked, whereas an interrupt is logged and thrown on.
 */
#include "app/core/compress.h"

#include <algorithm>
#include <cstdint>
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
    // How far, for a window's gauge: the bytes packed, and one more per file
    // for its end (an empty file counts too).
    std::vector<std::uintmax_t> starts(1, 0);
    for (const std::string& path : paths) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(fs::u8path(path), ec);
        // A file whose size can't be read counts as 0 bytes. Sizes 10 and 0 give the starts 0, 11
        // and 12, so the total is 12.
        starts.push_back(starts.back() + (ec ? 0 : size) + 1);
    }
    const std::size_t total = static_cast<std::size_t>(starts.back());
    log.line({"\n\n Komprimiere Files:\n"});
    try {
        for (std::size_t k = 0; k < paths.size(); ++k) {
            host.progress(static_cast<std::size_t>(starts[k]), total);
            std::string base = enter_folder_of(paths[k]);
            host.pump();
            log.open({"File: ", base});
            // Only the lower-case extension marks a KML document.
            bool kml = ends_with(base, ".kml");
            fs::path input = fs::u8path(base);
            require_regular_file(input);
            fs::path archive = fs::u8path(without_extension(base) + (kml ? ".kmz" : ".zip"));
            // A .zip file in the list would get its own name as the archive's.
            if (same_file(input, archive)) {
                log.line({" - skipped: the archive would replace the file itself"});
                continue;
            }
            const std::function<void()> pump = [&host] { host.pump(); };
            const std::uintmax_t start = starts[k], end = starts[k + 1] - 1;
            auto packed = [&host, start, end, total](std::uintmax_t read) {
                // A file that grew, or whose size was unknown, can yield more bytes than planned;
                // the cap keeps the gauge within this file's share.
                host.progress(static_cast<std::size_t>(std::min(start + read, end)), total);
            };
            try {
                kml2kmz(input, archive, pump, packed);
            } catch (Interrupted& stop) {
                // Caught by reference and thrown on with a bare throw, so the outer handler gets
                // the same object with this text in it.
                stop.left = archive.filename().u8string() + " not written";
                throw;
            }
            if (kml) delete_file(input, pump);  // kml2kmz returns only once the archive is complete
            std::error_code ec;
            // The archive is a bare name and the next file may change the current folder, so its
            // full path is taken now.
            if (written) written->push_back(fs::absolute(archive, ec).u8string());
            log.line({" - fertig"});
        }
    } catch (const Interrupted& stop) {
        log_interrupted(log, "compression", stop);
        host.progress(0, total);  // a command that ends early leaves the gauge empty
        throw;
    } catch (const std::exception& e) {
        log.error(std::string("Error: ") + e.what());
        host.progress(0, total);
        return false;
    }
    host.progress(total, total);
    log.line({"\n\n  --- All Files are processed ---\n"});
    return true;
}

}  // namespace plenvix
