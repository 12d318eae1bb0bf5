#include "app/archive/archive.h"

#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/archive/deflate_source.h"
#include "common/failure.h"
#include "platform/new_file.h"
#include "platform/text_file.h"
#include "platform/writable.h"
#include "text/cp437.h"

namespace plenvix {
namespace {

std::time_t modification_time(const std::filesystem::path& p) {
    using namespace std::chrono;
    auto ft = std::filesystem::last_write_time(p);
    auto sys = time_point_cast<system_clock::duration>(ft - decltype(ft)::clock::now() + system_clock::now());
    return system_clock::to_time_t(sys);
}

// The system's reason where there is one ("No space left on device"), not
// libzip's wrapping of it ("Write error: ...").
std::string reason(const zip_error_t* e) {
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0) {
        return std::strerror(zip_error_code_system(e));
    }
    return zip_error_strerror(const_cast<zip_error_t*>(e));
}

// Builds the archive `FileOutput` with the one member that `make_source`
// gives for `FileInput`.
void pack(const std::filesystem::path& FileInput, const std::filesystem::path& FileOutput,
          const std::function<zip_source_t*(zip_t*, std::filesystem::perms, std::function<bool(std::uint64_t)>)>&
              make_source,
          const std::function<void()>& pump, const std::function<void(std::uintmax_t)>& packed = {}) {
    std::error_code ec;
    if (std::filesystem::is_directory(FileOutput, ec)) {
        throw Failure("cannot write '" + FileOutput.u8string() + "': it is a directory");
    }
    // A read-only file at the output's name stays, as a read-only KML does.
    if (!writable_or_missing(FileOutput)) {
        throw Failure("cannot write '" + FileOutput.u8string() + "': " + std::strerror(errno));
    }
    std::time_t mtime = modification_time(FileInput);
    std::filesystem::perms perms = std::filesystem::status(FileInput).permissions();
    // Build the archive under a temporary name: a failure must not leave
    // half an archive under the real one, nor destroy an older one. The name
    // is created anew beside the output (one file system for the rename), so
    // no file that is there, whatever its name, is touched. libzip writes to
    // a file it creates exclusively beside `temp` and renames that onto
    // `temp`, which is ours.
    const std::filesystem::path folder = FileOutput.has_parent_path() ? FileOutput.parent_path() : ".";
    const std::filesystem::path temp = create_new_file(folder, FileOutput.filename().u8string() + ".", ".part");
    if (temp.empty()) throw Failure("cannot write '" + FileOutput.u8string() + "': " + std::strerror(errno));
    int zerr = 0;
    zip_t* za = zip_open(temp.u8string().c_str(), ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        std::string msg = "cannot write '" + FileOutput.u8string() + "': " + reason(&e);
        zip_error_fini(&e);
        std::filesystem::remove(temp, ec);
        throw Failure(msg);
    }
    // What the pump throws (an interrupt) cannot pass through libzip: it
    // waits here while libzip gives up, and goes on once the temporaries are
    // gone (libzip removes its own when the source fails).
    std::exception_ptr stopped;
    auto pump_or_stop = [&stopped, &pump, &packed](std::uint64_t done) {
        try {
            if (packed) packed(done);
            if (pump) pump();
            return true;
        } catch (...) {
            stopped = std::current_exception();
            return false;
        }
    };
    auto abandon = [&](const std::string& what) {
        std::string msg = what + ": " + reason(zip_get_error(za));
        zip_discard(za);
        std::filesystem::remove(temp, ec);
        if (stopped) std::rethrow_exception(stopped);
        throw Failure(msg);
    };
    zip_source_t* src = make_source(za, perms, pump_or_stop);
    if (!src) abandon("cannot read '" + FileInput.u8string() + "'");
    std::string member = FileInput.filename().u8string();
    zip_flags_t enc = ZIP_FL_ENC_UTF_8;  // a name CP437 has no place for keeps UTF-8, flagged as such
    if (std::optional<std::string> cp437 = utf8_to_cp437(member)) {
        member = std::move(*cp437);
        enc = ZIP_FL_ENC_CP437;
    }
    zip_int64_t idx = zip_file_add(za, member.c_str(), src, ZIP_FL_OVERWRITE | enc);
    if (idx < 0) {
        zip_source_free(src);
        abandon("cannot pack '" + FileInput.u8string() + "'");
    }
    // The member keeps libzip's default method, so that it stores what the
    // source has deflated instead of inflating and deflating it again.
    if (zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), mtime, 0) < 0) {
        abandon("cannot pack '" + FileInput.u8string() + "'");
    }
    if (zip_close(za) < 0) abandon("cannot write '" + FileOutput.u8string() + "'");
    std::filesystem::rename(temp, FileOutput, ec);
    if (ec) {
        std::string why = ec.message();  // before the clean-up resets it
        std::filesystem::remove(temp, ec);
        throw Failure("cannot write '" + FileOutput.u8string() + "': " + why);
    }
}

}  // namespace

void kml2kmz(const std::filesystem::path& FileInput, const std::filesystem::path& FileOutput,
             std::function<void()> pump, std::function<void(std::uintmax_t)> packed) {
    std::error_code ec;
    if (std::filesystem::is_directory(FileInput, ec)) {
        throw Failure("cannot read '" + FileInput.u8string() + "': it is a directory");
    }
    // Opened here rather than by libzip at the end: an unreadable input is
    // reported as such, before any archive exists.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_file(FileInput, "rb"), &std::fclose);
    if (!in) throw Failure("cannot read '" + FileInput.u8string() + "': " + std::strerror(errno));
    std::uintmax_t size = std::filesystem::file_size(FileInput, ec);
    if (ec) throw Failure("cannot read '" + FileInput.u8string() + "': " + ec.message());
    pack(
        FileInput, FileOutput,
        [&](zip_t* za, std::filesystem::perms perms, std::function<bool(std::uint64_t)> go_on) {
            return deflating_source(za, in.release(), size, perms, std::move(go_on));
        },
        pump, packed);
}

void kml2kmz(const std::filesystem::path& FileInput, Deflated deflated, const std::filesystem::path& FileOutput,
             std::function<void()> pump) {
    pack(
        FileInput, FileOutput,
        [&](zip_t* za, std::filesystem::perms perms, std::function<bool(std::uint64_t)> go_on) {
            return deflated_source(za, std::move(deflated), perms, std::move(go_on));
        },
        pump);
}

}  // namespace plenvix
