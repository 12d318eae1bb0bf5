/*
 * Builds KML text in the reused chunk_ and hands it to append, which sends it to the document's
 * file or, for a fragment, to the sink. Folders, lines and tracks are written as separate opening,
 * content and closing calls, and the class doesn't check their nesting: the caller must close what
 * it opened, innermost first, and close the document last. A track also carries a small state,
 * track_data_, from its first value array to its end.
 */
#include "kml/kml_file.h"

#include "build_settings.h"
#include "platform/text_file.h"
#include "text/append_pieces.h"
#include "text/xml_text.h"

namespace plenvix {

// Built at the first call and kept until the program ends, so a string_view of the result stays
// valid in the placemark arguments.
const std::string& target_icon() {
    static const std::string icon = std::string(settings::icon_server) + "/mapfiles/kml/shapes/target.png";
    return icon;
}
const std::string& triangle_icon() {
    static const std::string icon = std::string(settings::icon_server) + "/mapfiles/kml/shapes/triangle.png";
    return icon;
}

namespace {
// The caller passes the indentation, since names stand at different depths. Escaping keeps a name
// such as "A & B" from breaking the XML.
void name_line(std::string& out, std::string_view tabs, std::string_view name) {
    out += tabs;
    out += "<name>";
    append_xml_escaped(out, name);
    out += "</name>\n";
}
}  // namespace

KML_File::KML_File(std::filesystem::path filepath, std::string_view name,
                   std::function<void(std::string_view)> copy, const DocumentHead& head)
    : filepath_(std::move(filepath)) {
    // Opens with the member: the parameter has been moved from by now.
    file_ = std::make_unique<TextFile>(filepath_, TextFile::Mode::create);
    // Set before the first write, so that the copy begins with the document's head.
    file_->copy_to(std::move(copy));
    chunk_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<kml xmlns=\"http://earth.google.com/kml/2.2\"";
    // Without this declaration the gx: elements of a track would have an unbound prefix, so a
    // document with tracks needs the flag set.
    if (head.google_extensions) chunk_ += " xmlns:gx=\"http://www.google.com/kml/ext/2.2\"";
    chunk_ += ">\n<Document>\n";
    if (!name.empty()) name_line(chunk_, "\t", name);
    chunk_ += "\t<open>0</open>\n";
    chunk_ += head.schemas;
    file_->write(chunk_);
}

// file_ stays null here, and that is how the other operations recognise a fragment.
KML_File::KML_File(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

// Defined here, where TextFile is a complete type: the unique_ptr can't delete it from the
// header's forward declaration. It writes no tail; that is left to close.
KML_File::~KML_File() = default;

// The one way out for all text. A fragment needs a callable sink, since calling an empty
// std::function throws.
void KML_File::append(std::string_view text) {
    if (file_) {
        file_->write(text);
    } else {
        sink_(text);
    }
}

void KML_File::flush() {
    if (file_) file_->flush();
}

// A fragment has no head, so it gets no tail either and this does nothing.
void KML_File::close() {
    if (!file_) return;
    append("</Document>\n</kml>");
    file_->close();
}

// A fragment has no file to remove, which counts as gone.
bool KML_File::discard() { return file_ ? file_->discard() : true; }

void KML_File::folder_open(std::string_view name, std::string_view open_, std::string_view visibility) {
    chunk_.clear();
    chunk_ += "\t<Folder>\n";
    name_line(chunk_, "\t\t", name);
    chunk_.append("\t\t<open>").append(open_).append("</open>\n");
    chunk_.append("\t\t<visibility>").append(visibility).append("</visibility>\n");
    append(chunk_);
}

void KML_File::folder_close() {
    append("\t</Folder>\n");
    flush();
}

// Leaves the coordinates element open: what line_write adds until line_close is the line's points,
// in KML's order of longitude, latitude, altitude.
void KML_File::line_open(const LineArgs& a) {
    chunk_.clear();
    chunk_ += "\t<Placemark>\n";
    name_line(chunk_, "\t\t", a.name);
    chunk_ += "\t\t<Style>\n\t\t\t<LineStyle>\n";
    chunk_.append("\t\t\t\t<color>").append(a.color).append("</color>\n");
    chunk_.append("\t\t\t\t<width>").append(a.width).append("</width>\n");
    chunk_ += "\t\t\t</LineStyle>\n\t\t\t<PolyStyle>\n";
    chunk_.append("\t\t\t\t<color>").append(a.color_1).append("</color>\n");
    chunk_ += "\t\t\t\t<colorMode>random</colorMode>\n\t\t\t</PolyStyle>\n\t\t</Style>\n\t\t<LineString>\n";
    chunk_.append("\t\t\t<extrude>").append(a.bis_zum_Boden).append("</extrude>\n");
    chunk_.append("\t\t\t<altitudeMode>").append(a.altitudeMode).append("</altitudeMode>\n");
    chunk_ += "\t\t\t<coordinates>\n";
    append(chunk_);
}

void KML_File::line_write(std::string_view text) { append(text); }

// Begins with a line break, so the last points written need none of their own.
void KML_File::line_close() {
    append("\n\t\t\t</coordinates>\n\t\t</LineString>\n\t</Placemark>\n");
}

// The description goes in unescaped, so it must already be valid as XML content; the name is
// escaped, and left out when empty.
void KML_File::add_placemarker_Quorz(const PlacemarkArgs& a) {
    chunk_.clear();
    chunk_ += "\t\t<Placemark>\n";
    if (!a.name.empty()) name_line(chunk_, "\t\t\t", a.name);
    append_pieces(chunk_, {"\t\t\t<description> ", a.description, " </description>\n"
                           "\t\t\t<Style>\n\t\t\t\t<IconStyle>\n"
                           "\t\t\t\t\t<color>", a.color, "</color>\n"
                           "\t\t\t\t\t<scale>", a.scale, "</scale>\n"
                           "\t\t\t\t\t<Icon>\n"
                           "\t\t\t\t\t\t<href>", a.icon.empty() ? std::string_view(target_icon()) : a.icon,
                           "</href>\n\t\t\t\t\t</Icon>\n\t\t\t\t</IconStyle>\n"});
    // A label style needs both its values: with just one given, the whole element is left out and
    // the viewer's default applies.
    if (!a.LabelColor.empty() && !a.LabelScale.empty()) {
        append_pieces(chunk_, {"\t\t\t\t<LabelStyle>\n"
                               "\t\t\t\t\t<color>", a.LabelColor, "</color>\n"
                               "\t\t\t\t\t<scale>", a.LabelScale, "</scale>\n"
                               "\t\t\t\t</LabelStyle>\n"});
    }
    // KML wants the longitude first: latitude 48.2, longitude 16.4 and altitude 0.0 become
    // "16.4,48.2,0.0".
    append_pieces(chunk_, {"\t\t\t</Style>\n\t\t\t<Point>\n"
                           "\t\t\t\t<extrude>", a.bis_zum_Boden, "</extrude>\n"
                           "\t\t\t\t<altitudeMode>", a.altitudeMode, "</altitudeMode>\n"
                           "\t\t\t\t<coordinates>", a.longitude, ",", a.latitude, ",", a.altitude,
                           "</coordinates>\n"
                           "\t\t\t</Point>\n\t\t</Placemark>\n"});
    append(chunk_);
}

// Unlike a placemark's, the description is escaped here, so it must be plain text: markup in it
// would show up as characters.
void KML_File::track_open(const TrackArgs& a) {
    chunk_.clear();
    chunk_ += "\t\t<Placemark>\n";
    name_line(chunk_, "\t\t\t", a.name);
    if (!a.description.empty()) {
        chunk_ += "\t\t\t<description>";
        append_xml_escaped(chunk_, a.description);
        chunk_ += "</description>\n";
    }
    append_pieces(chunk_, {"\t\t\t<Style>\n\t\t\t\t<LineStyle>\n"
                           "\t\t\t\t\t<color>", a.color, "</color>\n"
                           "\t\t\t\t\t<width>", a.width, "</width>\n"
                           "\t\t\t\t</LineStyle>\n\t\t\t</Style>\n"
                           "\t\t\t<gx:Track>\n"
                           "\t\t\t\t<altitudeMode>", a.altitudeMode, "</altitudeMode>\n"});
    // Each track begins without value arrays, whatever the one before it had.
    track_data_ = false;
    append(chunk_);
}

void KML_File::track_write(std::string_view text) { append(text); }

// The first array of a track also opens the ExtendedData and SchemaData around them all; later
// arrays go into the same block, and their schema_url is not used.
void KML_File::track_array_open(std::string_view schema_url, std::string_view name) {
    chunk_.clear();
    if (!track_data_) {
        track_data_ = true;
        append_pieces(chunk_, {"\t\t\t\t<ExtendedData>\n\t\t\t\t\t<SchemaData schemaUrl=\"", schema_url, "\">\n"});
    }
    append_pieces(chunk_, {"\t\t\t\t\t\t<gx:SimpleArrayData name=\"", name, "\">\n"});
    append(chunk_);
}

void KML_File::track_array_close() { append("\t\t\t\t\t\t</gx:SimpleArrayData>\n"); }

// The closing tags must match what was opened: a track without arrays has no ExtendedData to end.
void KML_File::track_close() {
    if (track_data_) append("\t\t\t\t\t</SchemaData>\n\t\t\t\t</ExtendedData>\n");
    track_data_ = false;
    append("\t\t\t</gx:Track>\n\t\t</Placemark>\n");
}

}  // namespace plenvix
