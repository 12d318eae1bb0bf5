#pragma once
// KML_File writes one KML 2.2 document into its file, operation by operation.
// It holds up to about a megabyte of text; everything written so far is in the
// file when a folder is closed, on flush and close, and when the process ends
// through Exit. Value arguments are inserted as given; only names are escaped
// for XML.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plenvix {

class TextFile;

// The full addresses of the two icons of the public KML set.
const std::string& target_icon();
const std::string& triangle_icon();

// How a point or a line stands: its altitude mode, and whether it is drawn
// down to the ground ("1", KML's extrude).
struct GroundArgs {
    std::string_view altitudeMode = "relativeToGround";
    std::string_view bis_zum_Boden = "1";
};

struct PlacemarkArgs : GroundArgs {
    std::string_view latitude;
    std::string_view longitude;
    std::string_view altitude = "0.0";
    std::string_view description = "";
    std::string_view name = "";
    std::string_view icon = "";  // empty: the target icon
    std::string_view color = "ff010000";
    std::string_view scale = "0.5";
    std::string_view LabelColor = "";
    std::string_view LabelScale = "";
};

struct LineArgs : GroundArgs {
    std::string_view name;
    std::string_view color = "ffffffff";
    std::string_view color_1 = "99ffaa00";
    std::string_view width = "1.0";
};

// What a document's head holds beyond the plain KML 2.2 frame.
struct DocumentHead {
    // Declares the namespace of Google's extensions (gx:) for a document
    // that uses them.
    bool google_extensions = false;
    // Schema elements, as given: they must stand before every feature.
    std::string_view schemas;
};

// A gx:Track placemark: a line of fixes with a time each.
struct TrackArgs {
    std::string_view name;
    std::string_view color = "ffffffff";
    std::string_view width = "1";
    std::string_view altitudeMode = "absolute";
    std::string_view description;  // none when empty
};

class KML_File {
public:
    // Creates the file (replacing one of that name) and writes the head.
    // `copy`, if given, receives every byte of the file as it is written.
    explicit KML_File(std::filesystem::path filepath, std::string_view name = "",
                      std::function<void(std::string_view)> copy = {}, const DocumentHead& head = {});
    // A fragment: the operations' text without the document's head and
    // tail, every byte to `sink` (a folder's content put aside, to be
    // pasted into a document later).
    explicit KML_File(std::function<void(std::string_view)> sink);
    ~KML_File();
    KML_File(const KML_File&) = delete;
    KML_File& operator=(const KML_File&) = delete;

    const std::filesystem::path& filepath() const { return filepath_; }

    void close();
    // Removes the unfinished document (an interrupt); true when it is gone.
    bool discard();
    void flush();  // what was written so far is in the file
    // Text written as it is: a fragment's bytes.
    void paste(std::string_view text) { append(text); }
    void folder_open(std::string_view name = "Test", std::string_view open_ = "0",
                     std::string_view visibility = "1");
    void folder_close();
    void line_open(const LineArgs& args);
    void line_write(std::string_view text);
    void line_close();
    void add_placemarker_Quorz(const PlacemarkArgs& args);

    // A track is written like a line: track_open, then the caller's when and
    // gx:coord elements through track_write, then optionally its arrays of
    // values (each opened, written through track_write and closed), then
    // track_close. `schema_url` names the Schema that declares the arrays.
    void track_open(const TrackArgs& args);
    void track_write(std::string_view text);
    void track_array_open(std::string_view schema_url, std::string_view name);
    void track_array_close();
    void track_close();

private:
    void append(std::string_view text);
    std::filesystem::path filepath_;
    std::unique_ptr<TextFile> file_;  // none for a fragment
    std::function<void(std::string_view)> sink_;
    std::string chunk_;  // one operation's text, reused
    bool track_data_ = false;  // the open track's ExtendedData has begun
};

}  // namespace plenvix
