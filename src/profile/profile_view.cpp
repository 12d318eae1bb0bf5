// The profile track: its times first, then its coordinates, then one array
// of values per quantity, as the format orders them. The fixes write the
// times and put the other parts aside in spools, which are then copied in
// order. Nothing is held per fix beyond the spools' fixed memory.
#include "profile/profile_view.h"

#include <cstdint>
#include <cstring>

#include "common/failure.h"
#include "nmea/numbers.h"
#include "platform/spool_copy.h"
#include "text/number_text.h"

namespace plenvix {
namespace {

constexpr std::string_view schema_id = "Profil";
constexpr std::size_t piece = std::size_t{1} << 16;

char* put_text(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The arrays: their names in the Schema and what they hold of a fix,
// written at a place with room for fixed_room characters.
struct Quantity {
    std::string_view name;
    char* (*put)(char* p, const Detail& d, const DerivedFix& f, std::string_view hdop);
};
const Quantity quantities[] = {
    {"Geschwindigkeit",
     [](char* p, const Detail& d, const DerivedFix&, std::string_view) { return put_fixed(p, d.KMh, 2); }},
    {"Schraeglage",
     [](char* p, const Detail&, const DerivedFix& f, std::string_view) {
         return put_fixed(p, f.view_lean.Schraeglage, 1);
     }},
    {"G",
     [](char* p, const Detail&, const DerivedFix& f, std::string_view) {
         return put_fixed(p, f.view_lean.Kraft_gesamt, 2);
     }},
    {"HDOP", [](char* p, const Detail&, const DerivedFix&, std::string_view hdop) { return put_text(p, hdop); }},
};

// The parts after the times, in the document's order: the coordinates
// (part 0), then the arrays.
constexpr std::size_t part_count = 1 + std::size(quantities);

// A part's element of a fix, made in one piece: a fix writes six of them.
void put_part(std::string& out, std::size_t part, const Detail& d, const DerivedFix& f, std::string_view hdop) {
    char line[3 * float_text_room + fixed_room + 64];
    char* p = line;
    if (part == 0) {
        p = put_text(p, "\t\t\t\t<gx:coord>");
        p = put_float_text(p, d.East);
        *p++ = ' ';
        p = put_float_text(p, d.North);
        *p++ = ' ';
        p = put_float_text(p, d.Hoehe);
        p = put_text(p, "</gx:coord>\n");
    } else {
        p = put_text(p, "\t\t\t\t\t\t\t<gx:value>");
        p = quantities[part - 1].put(p, d, f, hdop);
        p = put_text(p, "</gx:value>\n");
    }
    out.append(line, static_cast<std::size_t>(p - line));
}

// The log's first fix where it made no record of its own (its RMC sentence
// came before any GGA one read): at its place and instant, with the first
// record's altitude and HDOP (those of the GGA sentence after it, which a
// logger that writes RMC first wrote for this fix) and at rest, as the
// first fix of every track is.
struct Unrecorded {
    Detail d;
    DerivedFix f;
};
Unrecorded unrecorded(const Detail& d, const DerivedFix& f) {
    Unrecorded u{d, f};
    const UnrecordedFix& first = *f.unrecorded_before;
    u.d.East = first.where.east;
    u.d.North = first.where.north;
    u.d.KMh = 0.0;
    u.f.utc_ms = first.utc_ms;
    u.f.fraction_digits = first.fraction_digits;
    u.f.view_lean = Lean{0.0, 1.0};
    return u;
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

std::string_view HdopText::of(const DerivedFix& f) {
    if (f.new_texts) {
        text_.clear();
        // A field that is no number stays an empty value: the arrays keep
        // one value per fix.
        if (auto v = read_number(f.texts.HDOP)) append_float_text(text_, *v);
    }
    return text_;
}

bool ProfileFixes::take(const DerivedFix& f, std::string& when) {
    when.clear();
    if (!f.utc_ms || f.texts.kind != AltitudeKind::number) return false;
    if (last_ms_ && *f.utc_ms <= *last_ms_) return false;
    const std::int64_t ms = *f.utc_ms;
    const std::int64_t day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    if (day != day_) {
        // "YYYY-MM-DDT" once a day: the fixes of a day share it.
        day_ = day;
        date_.clear();
        date_ok_ = append_utc_datetime(date_, day * 86400, "");
        date_.resize(date_ok_ ? 11 : 0);
    }
    if (!date_ok_) return false;
    const std::int64_t in_day = ms - day * 86400000, s = in_day / 1000, fraction = in_day % 1000;
    char text[24];
    char* p = text;
    for (const std::int64_t v : {s / 3600, s / 60 % 60, s % 60}) {
        *p++ = static_cast<char>('0' + v / 10);
        *p++ = static_cast<char>('0' + v % 10);
        *p++ = ':';
    }
    --p;
    // As many decimals as the log wrote, none for a whole second.
    if (fraction != 0 && f.fraction_digits > 0) {
        const char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                                static_cast<char>('0' + fraction % 10)};
        *p++ = '.';
        for (int k = 0; k < f.fraction_digits; ++k) *p++ = digits[k];
    }
    *p++ = 'Z';
    when.append(date_).append(text, static_cast<size_t>(p - text));
    last_ms_ = f.utc_ms;
    return true;
}

void ProfileView::Aside::put_pending() {
    if (spool && !spool->append(pending.data(), pending.size())) spool.reset();
    pending.clear();
}

ProfileView::ProfileView(KML_File* direct, const std::filesystem::path& scratch_folder, std::size_t part_memory,
                         std::string description, Host& host, std::filesystem::path input, Reading reading)
    : direct_(direct), description_(std::move(description)), host_(host), input_(std::move(input)),
      reading_(std::move(reading)), aside_(part_count) {
    for (Aside& a : aside_) a.spool = std::make_unique<Spool>(scratch_folder, part_memory);
    if (!direct_) whens_aside_ = std::make_unique<Spool>(scratch_folder, part_memory);
}

void ProfileView::open_track(KML_File& kml) {
    TrackArgs t;
    t.name = "Profil";
    t.color = "ff00aaff";
    t.width = "2";
    t.description = description_;
    kml.track_open(t);
}

void ProfileView::fix(const Detail& d, const DerivedFix& f) {
    const std::string_view hdop = hdop_.of(f);
    if (f.unrecorded_before) {
        const Unrecorded u = unrecorded(d, f);
        add(u.d, u.f, hdop);
    }
    add(d, f, hdop);
}

void ProfileView::add(const Detail& d, const DerivedFix& f, std::string_view hdop) {
    if (!fixes_.take(f, when_)) return;
    // The placemark is opened at the first fix: a log without any leaves
    // the folder empty.
    if (!opened_) {
        opened_ = true;
        if (direct_) open_track(*direct_);
    }
    whens_.append("\t\t\t\t<when>").append(when_).append("</when>\n");
    if (whens_.size() >= piece) put_whens();

    for (std::size_t k = 0; k < part_count; ++k) {
        Aside& a = aside_[k];
        if (!a.spool) continue;
        put_part(a.pending, k, d, f, hdop);
        if (a.pending.size() >= piece) a.put_pending();
    }
}

void ProfileView::put_whens() {
    if (direct_) {
        direct_->track_write(whens_);
    } else if (!whens_aside_->append(whens_.data(), whens_.size())) {
        throw Failure("no room for a scratch file beside the profile track");
    }
    whens_.clear();
}

void ProfileView::finish(const FixesRead&) {
    put_whens();
    for (Aside& a : aside_) a.put_pending();
}

void ProfileView::write(KML_File& kml) {
    if (!opened_) return;
    if (!direct_) {
        open_track(kml);
        copy_spool(*whens_aside_, host_, [&kml](std::string_view b) { kml.track_write(b); });
        whens_aside_.reset();
    }
    const std::string url = "#" + std::string(schema_id);
    for (std::size_t k = 0; k < part_count; ++k) {
        if (k > 0) kml.track_array_open(url, quantities[k - 1].name);
        Aside& a = aside_[k];
        if (a.spool) {
            copy_spool(*a.spool, host_, [&kml](std::string_view b) { kml.track_write(b); });
            a.spool.reset();  // its memory and scratch file are done with
        } else {
            read_part(k, kml);
        }
        if (k > 0) kml.track_array_close();
    }
    kml.track_close();
}

// A part whose spool gave up: a reading of the log of its own, its elements
// reaching the document in pieces.
void ProfileView::read_part(std::size_t part, KML_File& kml) {
    std::string block, when;
    ProfileFixes fixes;
    HdopText hdop;
    auto add = [&](const Detail& d, const DerivedFix& f, std::string_view h) {
        if (!fixes.take(f, when)) return;
        put_part(block, part, d, f, h);
        if (block.size() >= piece) {
            kml.track_write(block);
            block.clear();
        }
    };
    for_each_fix(input_, host_, [&](const Detail& d, const DerivedFix& f) {
        const std::string_view h = hdop.of(f);
        if (f.unrecorded_before) {
            const Unrecorded u = unrecorded(d, f);
            add(u.d, u.f, h);
        }
        add(d, f, h);
    }, reading_, needs());
    kml.track_write(block);
}

}  // namespace plenvix
