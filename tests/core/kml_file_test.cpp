/*
 * Checks the KML writer by reading its documents back from a scratch directory, often while the
 * writer is still open. Its text is buffered, so a test reads only after something that brings it
 * to the file: closing a folder, flush, close or a flush of all C streams. Where only later output
 * matters, the test flushes the fresh writer, notes the length of the head and compares what
 * follows it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "kml/kml_file.h"
#include "support/test_support.h"

using namespace plenvix;
using plenvix::test::read_document;
using plenvix::test::read_file;

class KmlFileTest : public plenvix::test::ScratchDir {};

TEST_F(KmlFileTest, EmptyDocumentHasHeadAndClosingLinesOnly) {
    // Without a title the head has no name element. The constructor writes the head, and close
    // adds the last two lines, with no newline after the final one.
    KML_File kml(path("a.kml"));
    kml.close();
    EXPECT_EQ(read_document(path("a.kml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kml xmlns=\"http://earth.google.com/kml/2.2\">\n"
              "<Document>\n"
              "\t<open>0</open>\n"
              "</Document>\n"
              "</kml>");
}

TEST_F(KmlFileTest, TextIsInTheFileWhenAFolderClosesOrAllStreamsAreFlushed) {
    KML_File kml(path("b.kml"), "Tom & Jerry <1>");
    kml.folder_open("Hoehe_Boden", "0", "1");
    // No flush follows, so closing the folder alone has to bring the text to the file.
    kml.folder_close();
    const std::string head = read_document(path("b.kml"));
    EXPECT_NE(head.find("\t<name>Tom &amp; Jerry &lt;1&gt;</name>\n\t<open>0</open>\n"), std::string::npos);
    EXPECT_NE(head.find("\t<Folder>\n\t\t<name>Hoehe_Boden</name>\n\t\t<open>0</open>\n\t\t<visibility>1</visibility>\n"
                        "\t</Folder>\n"),
              std::string::npos);
    // The window's Exit flushes every C stream before the process ends.
    PlacemarkArgs p;
    p.latitude = "48.1";
    p.longitude = "16.2";
    kml.add_placemarker_Quorz(p);
    // Flushes every open output stream of the C library, so it reaches the placemark only if the
    // writer keeps its pending text in such a stream and not in a buffer of its own.
    std::fflush(nullptr);
    EXPECT_EQ(read_document(path("b.kml")).substr(head.size()).find("\t\t<Placemark>\n"), 0u);
    // Without close the document stays unfinished but holds every operation.
}

TEST_F(KmlFileTest, LineStringWithoutCoordinatesHasAnEmptyLine) {
    KML_File kml(path("c.kml"));
    // Without this the head could still be in the buffer and its length would come out too small.
    kml.flush();
    const size_t head = read_document(path("c.kml")).size();
    // Only the name is set; the colours, width, extrude and altitude mode expected below are
    // defaults.
    LineArgs args;
    args.name = "Speed";
    kml.line_open(args);
    kml.line_close();
    kml.flush();
    EXPECT_EQ(read_document(path("c.kml")).substr(head),
              "\t<Placemark>\n"
              "\t\t<name>Speed</name>\n"
              "\t\t<Style>\n"
              "\t\t\t<LineStyle>\n"
              "\t\t\t\t<color>ffffffff</color>\n"
              "\t\t\t\t<width>1.0</width>\n"
              "\t\t\t</LineStyle>\n"
              "\t\t\t<PolyStyle>\n"
              "\t\t\t\t<color>99ffaa00</color>\n"
              "\t\t\t\t<colorMode>random</colorMode>\n"
              "\t\t\t</PolyStyle>\n"
              "\t\t</Style>\n"
              "\t\t<LineString>\n"
              "\t\t\t<extrude>1</extrude>\n"
              "\t\t\t<altitudeMode>relativeToGround</altitudeMode>\n"
              "\t\t\t<coordinates>\n"
              "\n"
              "\t\t\t</coordinates>\n"
              "\t\t</LineString>\n"
              "\t</Placemark>\n");
}

TEST_F(KmlFileTest, PlacemarkDefaultsAndLabelStyle) {
    KML_File kml(path("d.kml"));
    kml.flush();
    const size_t head = read_document(path("d.kml")).size();
    PlacemarkArgs p;
    p.latitude = "48.1";
    p.longitude = "16.2";
    p.LabelColor = "ff00ff00";  // no scale: no label style block
    kml.add_placemarker_Quorz(p);
    kml.flush();
    const std::string first = read_document(path("d.kml")).substr(head);
    // No name means no name element. The description is set between two spaces, which are all that
    // is left of an empty one. Coordinates are written longitude first, so latitude 48.1 and
    // longitude 16.2 give "16.2,48.1,0.0".
    EXPECT_EQ(first,
              "\t\t<Placemark>\n"
              "\t\t\t<description>  </description>\n"
              "\t\t\t<Style>\n"
              "\t\t\t\t<IconStyle>\n"
              "\t\t\t\t\t<color>ff010000</color>\n"
              "\t\t\t\t\t<scale>0.5</scale>\n"
              "\t\t\t\t\t<Icon>\n"
              "\t\t\t\t\t\t<href>http://maps.google.com/mapfiles/kml/shapes/target.png</href>\n"
              "\t\t\t\t\t</Icon>\n"
              "\t\t\t\t</IconStyle>\n"
              "\t\t\t</Style>\n"
              "\t\t\t<Point>\n"
              "\t\t\t\t<extrude>1</extrude>\n"
              "\t\t\t\t<altitudeMode>relativeToGround</altitudeMode>\n"
              "\t\t\t\t<coordinates>16.2,48.1,0.0</coordinates>\n"
              "\t\t\t</Point>\n"
              "\t\t</Placemark>\n");

    // The same arguments are used again, so the label colour set above still holds; with a scale
    // added, the label style block now appears.
    p.name = "max. Speed: 1.00 km/h";
    // The CDATA section has to pass through as it is, its & unescaped.
    p.description = "<![CDATA[x & y]]>";
    p.icon = triangle_icon();
    p.LabelScale = "1.2";
    kml.add_placemarker_Quorz(p);
    kml.flush();
    const std::string second = read_document(path("d.kml")).substr(head + first.size());
    EXPECT_NE(second.find("\t\t\t<name>max. Speed: 1.00 km/h</name>\n\t\t\t<description> <![CDATA[x & y]]> </description>\n"),
              std::string::npos);
    EXPECT_NE(second.find("<href>http://maps.google.com/mapfiles/kml/shapes/triangle.png</href>"), std::string::npos);
    EXPECT_NE(second.find("\t\t\t\t</IconStyle>\n\t\t\t\t<LabelStyle>\n\t\t\t\t\t<color>ff00ff00</color>\n"
                          "\t\t\t\t\t<scale>1.2</scale>\n\t\t\t\t</LabelStyle>\n\t\t\t</Style>\n"),
              std::string::npos);
}

TEST_F(KmlFileTest, UnwritablePathIsAFailure) {
    // A directory under the document's name can't be opened for writing. The second path fails
    // because its parent directories don't exist and the writer doesn't create them.
    std::filesystem::create_directory(path("out.kml"));
    EXPECT_THROW(KML_File(path("out.kml")), std::exception);
    EXPECT_THROW(KML_File(path("no/such/dir/x.kml")), std::exception);
}
