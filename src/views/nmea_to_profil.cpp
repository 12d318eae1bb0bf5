// The profile track: a gx:Track of the accepted fixes, its times first, then
// its coordinates, then one array of values per quantity, as the format
// orders them. One reading of the log writes the times and puts the other
// parts aside in spools, which are then copied in order; a part that its
// spool couldn't keep (no room for a scratch file) gets a reading of its own.
// Nothing is held per fix beyond the spools' fixed memory.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nmea/numbers.h"
#include "platform/spool.h"
#include "text/number_text.h"
#include "views/builders.h"
#include "lean/lean.h"
#include "platform/spool_copy.h"

namespace plenvix {
namespace {

constexpr std::string_view schema_id = "Profil";
constexpr std::size_t piece = std::size_t{1} << 16;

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

// The parts after the times, in the document's order: the coordinates
// (part 0), then the arrays.
constexpr std::size_t part_count = 1 + std::size(quantities);

void put_part(std::string& out, std::size_t part, const Detail& d, const DerivedFix& f) {
    if (part == 0) {
        out += "\t\t\t\t<gx:coord>";
        append_float_text(out, d.East);
        out += ' ';
        append_float_text(out, d.North);
        out += ' ';
        append_float_text(out, d.Hoehe);
        out += "</gx:coord>\n";
        return;
    }
    out += "\t\t\t\t\t\t\t<gx:value>";
    quantities[part - 1].append(out, d, f);
    out += "</gx:value>\n";
}

// Whether fraction digits `a` stand for less than `b` ("5" is "50").
bool fraction_less(std::string_view a, std::string_view b) {
    for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const char x = k < a.size() ? a[k] : '0', y = k < b.size() ? b[k] : '0';
        if (x != y) return x < y;
    }
    return false;
}

// A fix takes part when it has a time to stand at and an altitude to draw,
// and its time doesn't run back behind the fix before it in the track (a
// viewer's time slider takes the times in order): the same fixes in every
// reading. `when` gets its time.
class ProfileFixes {
public:
    bool take(const DerivedFix& f, std::string& when) {
        when.clear();
        if (!f.instant || f.texts.kind != AltitudeKind::number) return false;
        if (last_ && (*f.instant < *last_ || (*f.instant == *last_ && fraction_less(f.Zeit_us, last_fraction_)))) {
            return false;
        }
        if (!append_utc_datetime(when, *f.instant, f.Zeit_us)) return false;
        last_ = f.instant;
        last_fraction_.assign(f.Zeit_us);
        return true;
    }

private:
    std::optional<std::int64_t> last_;
    std::string last_fraction_;
};

// A part's elements waiting for the parts before it: gathered into pieces
// and put aside. When the spool can't keep a piece it is dropped, and the
// part is left to a reading of its own.
struct Aside {
    std::unique_ptr<Spool> spool;
    std::string pending;

    void put_pending() {
        if (spool && !spool->append(pending.data(), pending.size())) spool.reset();
        pending.clear();
    }
};

// A reading of the log of its own for one part: its elements reach the
// document in pieces.
void read_part(const std::filesystem::path& log, std::size_t part, KML_File& kml, Host& host,
               const Reading& reading) {
    std::string block, when;
    ProfileFixes fixes;
    for_each_fix(log, host, [&](const Detail& d, const DerivedFix& f) {
        if (!fixes.take(f, when)) return;
        put_part(block, part, d, f);
        if (block.size() >= piece) {
            kml.track_write(block);
            block.clear();
        }
    }, reading);
    kml.track_write(block);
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
    std::filesystem::path folder = kml.filepath().parent_path();
    if (folder.empty()) folder = ".";
    std::vector<Aside> aside(part_count);
    for (Aside& a : aside) a.spool = std::make_unique<Spool>(folder);

    // The placemark is opened at the first fix: a log without any leaves
    // the folder empty, and no further reading is needed.
    bool opened = false;
    std::string whens, when;
    // Which lean the arrays hold: the two methods differ much at 10 Hz.
    const std::string description =
        "Schräglage aus " + lean_method_text(reading.precise_lean, reading.setting_names.precise_lean);
    ProfileFixes fixes;
    Built built;
    FixesRead read = for_each_fix(log, host, [&](const Detail& d, const DerivedFix& f) {
        if (!fixes.take(f, when)) return;
        if (!opened) {
            opened = true;
            TrackArgs t;
            t.name = "Profil";
            t.color = "ff00aaff";
            t.width = "2";
            t.description = description;
            kml.track_open(t);
        }
        whens.append("\t\t\t\t<when>").append(when).append("</when>\n");
        if (whens.size() >= piece) {
            kml.track_write(whens);
            whens.clear();
        }
        for (std::size_t k = 0; k < part_count; ++k) {
            Aside& a = aside[k];
            if (!a.spool) continue;
            put_part(a.pending, k, d, f);
            if (a.pending.size() >= piece) a.put_pending();
        }
    }, reading);
    built.reading = std::move(read.reading);
    built.lean = read.lean;
    kml.track_write(whens);
    if (!opened) return built;

    const std::string url = "#" + std::string(schema_id);
    for (std::size_t k = 0; k < part_count; ++k) {
        if (k > 0) kml.track_array_open(url, quantities[k - 1].name);
        Aside& a = aside[k];
        a.put_pending();
        if (a.spool) {
            copy_spool(*a.spool, host, [&kml](std::string_view b) { kml.track_write(b); });
            a.spool.reset();  // its memory and scratch file are done with
        } else {
            read_part(log, k, kml, host, reading);
        }
        if (k > 0) kml.track_array_close();
    }
    kml.track_close();
    return built;
}

}  // namespace plenvix
