// Outside text in documents: markup escaped, and whatever XML 1.0 does not
// allow replaced, so no log or file name can make a document unreadable.
#include <gtest/gtest.h>

#include "text/xml_text.h"

namespace plenvix {
namespace {

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlDoesNotAllow) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in, xml, html;
    } cases[] = {
        {"GPS_Wien 1.5", "GPS_Wien 1.5", "GPS_Wien 1.5"},
        {"a&b<c>\"d\"", "a&amp;b&lt;c&gt;\"d\"", "a&amp;b&lt;c&gt;&quot;d&quot;"},
        {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80",
         "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"tab\there", "tab\there", "tab\there"},
        {"43\x06" "4", "43" + fffd + "4", "43" + fffd + "4"},
        {std::string("0\0" "8", 3), "0" + fffd + "8", "0" + fffd + "8"},
        {"\x7F", "\x7F", "\x7F"},                                  // DEL is allowed
        {"\xFF\xFE", fffd + fffd, fffd + fffd},                    // no UTF-8 at all
        {"x\xC3", "x" + fffd, "x" + fffd},                         // cut sequence at the end
        {"\xC0\xAF", fffd + fffd, fffd + fffd},                    // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd, fffd + fffd + fffd},  // surrogate
        {"\xEF\xBF\xBE", fffd + fffd + fffd, fffd + fffd + fffd},  // U+FFFE
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, fffd + fffd + fffd + fffd},  // beyond U+10FFFF
        {"\xE2\x82<", fffd + fffd + "&lt;", fffd + fffd + "&lt;"},
    };
    for (const Case& c : cases) {
        std::string xml, html;
        append_xml_escaped(xml, c.in);
        append_html_escaped(html, c.in);
        EXPECT_EQ(xml, c.xml) << c.in;
        EXPECT_EQ(html, c.html) << c.in;
    }
}

}  // namespace
}  // namespace plenvix
