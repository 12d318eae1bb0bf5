/*
 * Escapes text for XML in one pass: runs of plain ASCII are copied whole, markup characters become
 * entities, and other bytes are checked as UTF-8 before they are copied or replaced. Already
 * escaped text is escaped again, so each text should pass through once.
 */
#include "text/xml_text.h"

namespace plenvix {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence of an XML character at the start of
// `s`, or 0.
size_t xml_char_length(std::string_view s) {
    // Reads the first byte without a check, so `s` must not be empty; cont() checks the bounds, so
    // a sequence cut off at the end gives 0.
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        unsigned cp = ((c & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        // Rejects overlong forms (E0 80 80 would decode to 0), surrogates and the two
        // noncharacters that XML excludes.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        unsigned cp = ((c & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
        return (cp >= 0x10000 && cp <= 0x10FFFF) ? 4 : 0;
    }
    return 0;
}

// Printable ASCII other than the markup characters: copied as it stands.
bool plain(char c) {
    // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (not below
    // 0x7F).
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

void append_escaped(std::string& out, std::string_view text, bool quote) {
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && plain(text[run])) ++run;
        if (run != i) {
            out.append(text.data() + i, run - i);
            i = run;
            continue;
        }
        char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; ++i; continue;
            case '<': out += "&lt;"; ++i; continue;
            case '>': out += "&gt;"; ++i; continue;
            case '"':
                if (quote) {
                    out += "&quot;";
                    ++i;
                    continue;
                }
                // An unescaped quote goes on to the length check, which copies it as one byte.
                break;
            default: break;
        }
        size_t n = xml_char_length(text.substr(i));
        if (n == 0) {
            out += replacement;
            // Moving on by a single byte keeps markup after a broken sequence from being
            // swallowed: E2 followed by "<" gives U+FFFD and then "&lt;".
            ++i;  // one replacement per byte that is no character
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
}

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) { append_escaped(out, text, false); }
void append_html_escaped(std::string& out, std::string_view text) { append_escaped(out, text, true); }

}  // namespace plenvix
