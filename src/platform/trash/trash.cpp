#include "platform/trash/trash.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <gio/gio.h>
#endif

#include "common/failure.h"

namespace fs = std::filesystem;

namespace plenvix {

#ifdef _WIN32

Trashed move_to_trash(const fs::path& file) {
    std::error_code ec;
    std::wstring from = fs::absolute(file, ec).wstring();
    if (ec) from = file.wstring();
    from.push_back(L'\0');  // a list of names, ended by an empty one
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // Undo is the Recycle Bin; the user has already been asked.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int result = SHFileOperationW(&op);
    if (result == 0 && !op.fAnyOperationsAborted) return Trashed::yes;
    throw Failure("cannot move '" + file.u8string() + "' to the Recycle Bin (error " + std::to_string(result) + ")");
}

#else

Trashed move_to_trash(const fs::path& file) {
    GFile* f = g_file_new_for_path(file.c_str());
    GError* error = nullptr;
    const bool moved = g_file_trash(f, nullptr, &error);
    g_object_unref(f);
    if (moved) return Trashed::yes;
    // GIO's word for a file system without a trash (or one it won't use,
    // as on system mounts).
    const bool none = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
    const std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    if (none) return Trashed::no_trash;
    throw Failure("cannot move '" + file.u8string() + "' to the trash: " + why);
}

#endif

}  // namespace plenvix
