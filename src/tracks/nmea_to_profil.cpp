// The profile track: a gx:Track of the accepted fixes, its times first, then
// its coordinates, then one array of values per quantity, as the format
// orders them. Nothing is held per fix: every part is written from a
// reading of its own.
#include <cstdint>
#include <string>

#include "nmea/numbers.h"
#include "text/number_text.h"
#include "tracks/builders.h"

namespace plenvix {
namespace {

constexpr std::string_view schema_id = "Profil";

// The arrays: their names in the Schema and what they hold of a fix.
struct Quantity {
    std::string_view name;
    void (*append)(std::string& out, const Detail& d, const DerivedFix& f);
};
const Quantity quantities[] = {
    {"Geschwindigkeit", [](std::string& out, const Detail& d, const DerivedFix&) { append_fixed(out, d.KMh, 2); }},
    {"Schraeglage",
     [](std::string& out, const Detail&, const DerivedFix& f) { append_fixed(out, f.lean.Schraeglage, 1); }},
    {"G", [](std::string& out, const Detail&, const DerivedFix& f) { append_fixed(out, f.lean.Kraft_gesamt, 2); }},
    {"HDOP",
     [](std::string& out, const Detail&, const DerivedFix& f) {
         // A field that is no number stays an empty value: the arrays keep
         // one value per fix.
         if (auto v = read_number(f.texts.HDOP)) append_float_text(out, *v);
     }},
};

// A fix takes part when it has a time to stand at and an altitude to draw:
// the same fixes in every reading. `when` gets its time.
bool in_profile(const DerivedFix& f, std::string& when) {
    when.clear();
    return f.instant && f.texts.kind == AltitudeKind::number && append_utc_datetime(when, *f.instant, f.Zeit_us);
}

// What one reading of the log gave: the profile's fixes, and what the
// reading took from the log.
struct Part {
    std::uint64_t fixes = 0;
    ReadingReport reading;
};

// One reading of the log: `put` appends the element of each fix of the
// profile, which reaches the document in blocks.
template <class Put>
Part read_part(const std::filesystem::path& log, KML_File& kml, Host& host, const Reading& reading, Put put) {
    std::string block, when;
    std::uint64_t n = 0;
    ReadingReport read = for_each_fix(log, host, [&](const Detail& d, const DerivedFix& f) {
        if (!in_profile(f, when)) return;
        ++n;
        put(block, d, f, when);
        if (block.size() >= (1u << 16)) {
            kml.track_write(block);
            block.clear();
        }
    }, reading);
    kml.track_write(block);
    return Part{n, std::move(read)};
}

}  // namespace

DocumentHead profile_head() {
    static const std::string schemas = [] {
        const std::string_view display[] = {"Geschwindigkeit (km/h)", "Schräglage (Grad)",
                                            "Beschleunigung gesamt (G)", "HDOP"};
        std::string s = "\t<Schema name=\"Profil\" id=\"" + std::string(schema_id) + "\">\n";
        for (size_t k = 0; k < std::size(quantities); ++k) {
            s.append("\t\t<gx:SimpleArrayField name=\"").append(quantities[k].name).append("\" type=\"float\">\n");
            s.append("\t\t\t<displayName>").append(display[k]).append("</displayName>\n");
            s += "\t\t</gx:SimpleArrayField>\n";
        }
        return s + "\t</Schema>\n";
    }();
    DocumentHead head;
    head.google_extensions = true;
    head.schemas = schemas;
    return head;
}

Built NMEA_to_Profil(const std::filesystem::path& log, const Calculation&, KML_File& kml, Host& host,
                     const Reading& reading) {
    // The placemark is opened at the first fix: a log without any leaves
    // the folder empty, and no further reading is needed.
    bool opened = false;
    auto open_and_time = [&](std::string& out, const Detail&, const DerivedFix&, const std::string& when) {
        if (!opened) {
            opened = true;
            TrackArgs t;
            t.name = "Profil";
            t.color = "ff00aaff";
            t.width = "2";
            kml.track_open(t);
        }
        out.append("\t\t\t\t<when>").append(when).append("</when>\n");
    };
    Part times = read_part(log, kml, host, reading, open_and_time);
    Built built;
    built.reading = std::move(times.reading);
    if (times.fixes == 0) return built;

    read_part(log, kml, host, reading, [](std::string& out, const Detail& d, const DerivedFix&, const std::string&) {
        out += "\t\t\t\t<gx:coord>";
        append_float_text(out, d.East);
        out += ' ';
        append_float_text(out, d.North);
        out += ' ';
        append_float_text(out, d.Hoehe);
        out += "</gx:coord>\n";
    });
    const std::string url = "#" + std::string(schema_id);
    for (const Quantity& q : quantities) {
        kml.track_array_open(url, q.name);
        read_part(log, kml, host, reading,
                  [&q](std::string& out, const Detail& d, const DerivedFix& f, const std::string&) {
                      out += "\t\t\t\t\t\t\t<gx:value>";
                      q.append(out, d, f);
                      out += "</gx:value>\n";
                  });
        kml.track_array_close();
    }
    kml.track_close();
    return built;
}

}  // namespace plenvix
