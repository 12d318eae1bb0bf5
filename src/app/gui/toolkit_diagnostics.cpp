#include "app/gui/toolkit_diagnostics.h"

#include "platform/original_streams.h"

#ifdef __WXGTK__
#include <glib.h>
#endif

namespace plenvix {

#ifdef __WXGTK__
namespace {

const char* domain_of(const GLogField* fields, gsize n_fields) {
    for (gsize i = 0; i < n_fields; ++i)
        if (g_strcmp0(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0)
            return static_cast<const char*>(fields[i].value);
    return nullptr;
}

// GLib hands its structured and its classic messages alike to the writer.
// What GLib's own writer would drop (debug messages nobody asked for) is
// dropped here too.
GLogWriterOutput write_aside(GLogLevelFlags level, const GLogField* fields, gsize n_fields, gpointer) {
    if (g_log_writer_default_would_drop(level, domain_of(fields, n_fields))) return G_LOG_WRITER_HANDLED;
    gchar* text = g_log_writer_format_fields(level, fields, n_fields, FALSE);
    write_original_error(text);
    write_original_error("\n");
    g_free(text);
    return G_LOG_WRITER_HANDLED;
}

}  // namespace
#endif

void send_toolkit_diagnostics_aside() {
    static bool done = false;
    if (done) return;
    done = true;
    keep_original_streams();
#ifdef __WXGTK__
    // wxWidgets installs a writer of its own only when asked to
    // (wxApp::GTKAllowDiagnosticsControl), which this program never does; a
    // second writer would be fatal.
    g_log_set_writer_func(write_aside, nullptr, nullptr);
#endif
}

}  // namespace plenvix
