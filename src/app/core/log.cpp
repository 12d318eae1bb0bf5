/*
 * Builds each statement as one text for the host, while pending_blank_ remembers between calls
 * whether a blank, or for error and apart a line feed, is still due.
 */
#include "app/core/log.h"

#include <string>

namespace plenvix {

void Log::statement(std::initializer_list<std::string_view> items, End end) {
    std::string text;
    for (std::string_view item : items) {
        if (pending_blank_) text += ' ';
        text += item;
        // An empty item counts as ordinary text, so "a", "", "b" gives two blanks between a and b.
        char last = item.empty() ? 'x' : item.back();
        bool other_space = last == '\n' || last == '\t' || last == '\r' || last == '\v' || last == '\f';
        pending_blank_ = !other_space;
    }
    if (end == End::line) {
        text += '\n';
        pending_blank_ = false;
    }
    host_.write(text);
}

void Log::error(std::string_view report) {
    if (pending_blank_) host_.write("\n");
    pending_blank_ = false;
    std::string text(report);
    if (text.empty() || text.back() != '\n') text += '\n';
    host_.write_error(text);
}

void Log::apart(std::string_view text) {
    std::string line = pending_blank_ ? "\n" : "";
    pending_blank_ = false;
    line.append(text).append("\n");
    host_.write(line);
}

}  // namespace plenvix
