#include "app/gui/log_view.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace plenvix {

bool LogView::at_end() const {
#ifdef __WXMSW__
    // The edit control's scroll bar has no page size: the view is at the end
    // when the line at its bottom is the last one (or the one before it,
    // while the empty line after the last line end is cut off).
    long col = 0, row = 0, last_col = 0, last_row = 0;
    log_.HitTest(wxPoint(1, log_.GetClientSize().y - 1), &col, &row);
    log_.PositionToXY(log_.GetLastPosition(), &last_col, &last_row);
    return row + 1 >= last_row;
#else
    // In pixels; one short of the end still counts as the end.
    const int pos = log_.GetScrollPos(wxVERTICAL);
    return pos + log_.GetScrollThumb(wxVERTICAL) + 1 >= log_.GetScrollRange(wxVERTICAL);
#endif
}

void LogView::append(const wxString& text) {
    if (text.empty()) return;
    const int top = log_.GetScrollPos(wxVERTICAL);
    if (top != left_at_) following_ = at_end();
#ifdef __WXGTK__
    if (following_) {
        log_.AppendText(text);  // moves the cursor to the end, and the view with it
    } else {
        // Inserted at the end without moving the cursor: AppendText moves it
        // there, and GTK scrolls to it once it has laid out the new lines.
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(log_.GetConnectWidget()));
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(buffer, &end);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.length()));
    }
#else
    log_.AppendText(text);  // scrolls to the end
    // The edit control's scroll position counts lines, and ShowPosition
    // puts a line at the top.
    if (!following_) log_.ShowPosition(log_.XYToPosition(0, top));
#endif
    left_at_ = log_.GetScrollPos(wxVERTICAL);
}

}  // namespace plenvix
