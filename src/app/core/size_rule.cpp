#include "app/core/size_rule.h"

#include <optional>

#include "app/archive/archive.h"
#include "app/archive/deflate_alongside.h"
#include "app/core/files.h"
#include "app/core/output_name.h"
#include "common/failure.h"
#include "common/interrupted.h"

namespace fs = std::filesystem;

namespace plenvix {

std::string apply_size_rule(const std::string& FileOutput, const fs::path& input, std::function<void()> pump,
                            DeflateAlongside* alongside) {
    // Only KML documents are packed, never a GPX document.
    fs::path out = fs::u8path(FileOutput);
    if (out.extension() != ".kml") return FileOutput;
    std::error_code ec;
    auto size = fs::file_size(out, ec);
    if (ec) throw Failure("cannot read '" + FileOutput + "': " + ec.message());
    if (size < kmz_threshold) return FileOutput;
    fs::path kmz = out;
    kmz.replace_extension(".kmz");
    refuse_to_replace(kmz, input);
    std::optional<Deflated> deflated;
    if (alongside) deflated = alongside->finish();
    // Either way complete and closed before the KML goes.
    try {
        if (deflated && deflated->size == size) {
            kml2kmz(out, std::move(*deflated), kmz, pump);
        } else {
            kml2kmz(out, kmz, pump);
        }
    } catch (Interrupted& stop) {
        // The KML is complete: it stays, the archive was never made.
        stop.left = out.filename().u8string() + " kept, " + kmz.filename().u8string() + " not written";
        throw;
    }
    if (pump) {
        delete_file(out, pump);
    } else {
        delete_file(out);
    }
    return kmz.u8string();
}

}  // namespace plenvix
