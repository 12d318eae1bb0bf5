#include "app/archive/archive.h"

#include <zip.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "app/archive/deflate_source.h"
#include "common/failure.h"
#include "platform/text_file.h"

namespace plenvix {
namespace {

// Code points of CP437 bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> cp437_high = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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

}  // namespace

bool utf8_to_cp437(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
        else return false;
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += len;
        if (cp < 0x80) { out += static_cast<char>(cp); continue; }
        bool found = false;
        for (size_t k = 0; k < cp437_high.size(); ++k) {
            if (cp437_high[k] == cp) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

namespace {

// Builds the archive `FileOutput` with the one member that `make_source`
// gives for `FileInput`.
void pack(const std::filesystem::path& FileInput, const std::filesystem::path& FileOutput,
          const std::function<zip_source_t*(zip_t*, std::filesystem::perms)>& make_source) {
    std::error_code ec;
    if (std::filesystem::is_directory(FileOutput, ec)) {
        throw Failure("cannot write '" + FileOutput.u8string() + "': it is a directory");
    }
    std::time_t mtime = modification_time(FileInput);
    std::filesystem::perms perms = std::filesystem::status(FileInput).permissions();
    // Build the archive under a temporary name: a failure must not leave
    // half an archive under the real one, nor destroy an older one.
    std::filesystem::path temp = FileOutput;
    temp += ".part";
    int zerr = 0;
    zip_t* za = zip_open(temp.u8string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        std::string msg = "cannot write '" + FileOutput.u8string() + "': " + reason(&e);
        zip_error_fini(&e);
        throw Failure(msg);
    }
    auto abandon = [&](const std::string& what) {
        std::string msg = what + ": " + reason(zip_get_error(za));
        zip_discard(za);
        std::filesystem::remove(temp, ec);
        throw Failure(msg);
    };
    zip_source_t* src = make_source(za, perms);
    if (!src) abandon("cannot read '" + FileInput.u8string() + "'");
    std::string member = FileInput.filename().u8string();
    std::string cp437;
    zip_flags_t enc = ZIP_FL_ENC_UTF_8;  // a name CP437 has no place for keeps UTF-8, flagged as such
    if (utf8_to_cp437(member, cp437)) {
        member = cp437;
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
             std::function<void()> pump) {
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
    pack(FileInput, FileOutput, [&](zip_t* za, std::filesystem::perms perms) {
        return deflating_source(za, in.release(), size, perms, std::move(pump));
    });
}

void kml2kmz(const std::filesystem::path& FileInput, Deflated deflated, const std::filesystem::path& FileOutput,
             std::function<void()> pump) {
    pack(FileInput, FileOutput, [&](zip_t* za, std::filesystem::perms perms) {
        return deflated_source(za, std::move(deflated), perms, std::move(pump));
    });
}

}  // namespace plenvix
