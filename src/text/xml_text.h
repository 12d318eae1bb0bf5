#pragma once
// Text from outside (a log's fields, a file's name) put into an XML document:
// markup characters become entities, and whatever XML 1.0 does not allow (bytes
// that are no UTF-8, control characters other than tab, line feed and carriage
// return) becomes U+FFFD, so the document stays well formed whatever the log holds.
#include <string>
#include <string_view>

namespace plenvix {

// & < > as entities.
void append_xml_escaped(std::string& out, std::string_view text);
// & < > " as entities: for text inside HTML inside the document.
void append_html_escaped(std::string& out, std::string_view text);

}  // namespace plenvix
