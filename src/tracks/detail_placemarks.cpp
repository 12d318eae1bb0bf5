/*
 * Writes one KML point per record, with an HTML table of the fix's values as its description.
 * FixPlacemarks::write runs the steps in a fixed order: the local time texts, the description, the
 * label, then the height, which depends on whether the label raised the point. The object carries
 * state from record to record (the speed before, the label style, the escaped pieces of the text
 * set), so records have to come one by one in log order.
 */
#include "tracks/detail_placemarks.h"

#include <cmath>
#include <cstring>

#include "build_settings.h"
#include "nmea/numbers.h"
#include "text/number_text.h"
#include "text/xml_text.h"
#include "tracks/detail_colours.h"

namespace plenvix {
namespace {

constexpr std::string_view error_text = "01.01.1900 - Error in NMEA-Log";

bool five_minute_mark(std::string_view time) {
    // A shorter text would make substr(6, 4) throw. Only four characters are read for the seconds,
    // so of "12:35:00.05" just "00.0" counts and the time passes as a full five minutes. The error
    // text has "01" where the minutes stand and so never passes.
    if (time.size() < 6) return false;
    auto minutes = read_integer(time.substr(3, 2));
    auto seconds = read_number(time.substr(6, 4));
    return minutes && *minutes % 5 == 0 && seconds && *seconds == 0;
}

}  // namespace

void make_description_pieces(const DetailTexts& texts, DescriptionPieces& out) {
    std::string& a = out.before_height;
    a.assign(" km<BR>satellites in use: ");
    append_html_escaped(a, texts.SATinUse);
    a += "<BR>HDOP: ";
    append_html_escaped(a, texts.HDOP);
    a += "<BR>Height: ";
    switch (texts.kind) {
        // append_description puts the number between the two pieces, for this kind alone; the two
        // places have to agree, or the height would appear twice or not at all.
        case AltitudeKind::number: break;  // the record's own number follows
        case AltitudeKind::placeholder: a += "0.00"; break;  // "%.2f" of the text "0.0"
        case AltitudeKind::unreadable: append_html_escaped(a, texts.altitude); break;
        case AltitudeKind::none: break;
    }
    std::string& b = out.after_height;
    b.assign(" m (Geoid: ");
    append_html_escaped(b, texts.HoeheMinus);
    b += ")<BR>Radius: ";
}

void append_description(std::string& out, const DescriptionValues& v, const DescriptionPieces& pieces) {
    // Built once, at the first call, as it is the same for every record.
    static const std::string tail =
        std::string(" G<BR><BR><b>by <a href=\"") + settings::maker_url + "/\">Quorz</a></b></TD></TR></TABLE>]]>";
    out += "<![CDATA[<TABLE><TR><TD width=150>Date: ";
    append_html_escaped(out, v.date);
    out += " <BR>Time: ";
    append_html_escaped(out, v.time);
    out += "  (local time)<BR>Speed: <b> ";
    append_fixed(out, v.KMh, 2);
    // Only a rise needs its sign written here; a fall brings the minus with its number.
    out += v.delta > 0 ? std::string_view(" km/h </b>(diff. +") : std::string_view(" km/h </b>(diff. ");
    append_fixed(out, v.delta, 2);
    out += "km/h)<BR>Distance: ";
    append_fixed(out, v.Distance_all, 3);
    out += pieces.before_height;
    if (v.texts.kind == AltitudeKind::number) append_fixed(out, v.Hoehe, 2);
    out += pieces.after_height;
    append_fixed(out, v.radius, 1);
    out += " m <BR>Schraeglage:  ";
    append_fixed(out, v.lean.Schraeglage, 1);
    out += " Grad / ";
    append_fixed(out, v.lean.Kraft_gesamt, 2);
    out += tail;
}

void append_description(std::string& out, const DescriptionValues& v) {
    DescriptionPieces pieces;
    make_description_pieces(v.texts, pieces);
    append_description(out, v, pieces);
}

void FixPlacemarks::write(const Detail& d, const DerivedFix& fix, bool last) {
    // The pieces are kept until a fix announces new texts, so a fix with new_texts set must not be
    // skipped, or later tables would show the old values.
    if (fix.new_texts) make_description_pieces(fix.texts, pieces_);
    // Fills date_ and time_, which both the description and the label read.
    local_moment(fix);
    describe(d, fix);
    const bool raised = label(d, last);
    PlacemarkArgs a;
    static_cast<GroundArgs&>(a) = stand(d, fix.texts.kind, raised);
    lat_.clear();
    lon_.clear();
    append_float_text(lat_, d.North);
    append_float_text(lon_, d.East);
    a.latitude = lat_;
    a.longitude = lon_;
    a.altitude = altitude_;
    a.description = description_;
    a.name = name_;
    a.color = detail_colour(by_speed_ ? speed_colour_index(d.KMh) : lean_colour_index(fix.lean.Schraeglage));
    a.LabelColor = LabelColor_;
    a.LabelScale = LabelScale_;
    kml_.add_placemarker_Quorz(a);
}

// The local date and time texts, or the error text for both.
void FixPlacemarks::local_moment(const DerivedFix& fix) {
    date_.clear();
    time_.clear();
    if (const LocalTexts* local = fix.local) {
        date_.append(local->date, std::strlen(local->date));
        time_.append(local->time, std::strlen(local->time)).append(".").append(fix.Zeit_us);
    } else {
        date_ = error_text;
        time_ = error_text;
    }
}

void FixPlacemarks::describe(const Detail& d, const DerivedFix& fix) {
    // The speed before starts at 0, so the first record's difference is its whole speed. After 50
    // km/h, a record at 47.5 gives -2.50.
    const double delta = d.KMh - KMh_old_;
    KMh_old_ = d.KMh;
    description_.clear();
    append_description(description_,
                       {date_, time_, d.KMh, delta, d.Distance_all, fix.texts, d.Hoehe, fix.radius, fix.lean}, pieces_);
}

// The name and the label style: the local time at every full five minutes,
// the start and the end (with the distance). Says whether the placemark is
// raised above the others, as the start and the end are.
bool FixPlacemarks::label(const Detail& d, bool last) {
    name_.clear();
    // Tested before the start: if the first record falls on a full five minutes, Startpoint_ stays
    // set and the next record off such a mark gets the start label.
    if (five_minute_mark(time_)) {
        name_ = time_;
        return false;
    }
    // Comes before the test for the end, so a log of a single record is labelled as a start,
    // without the distance.
    if (Startpoint_) {
        Startpoint_ = false;
        name_.append(date_).append(" - ").append(time_);
        LabelColor_ = "ff00ff00";
        LabelScale_ = "1.2";
        return true;
    }
    if (last) {
        name_.append(date_).append(" - ").append(time_).append("  (");
        append_fixed(name_, d.Distance_all, 1);
        name_ += " km)";
        LabelColor_ = "ff0000ff";
        LabelScale_ = "1.2";
        return true;
    }
    // Ends the start's style at the first plain record after it.
    LabelColor_ = "";
    LabelScale_ = "";
    return false;
}

// Where the placemark stands, its altitude in altitude_: raised to its speed
// or at its altitude; an unknown altitude keeps it on the ground.
GroundArgs FixPlacemarks::stand(const Detail& d, AltitudeKind kind, bool raised) {
    altitude_.clear();
    if (!altitude_line_) {
        if (raised) {
            altitude_ = "180";  // the height of 60 km/h
        } else {
            append_float_text(altitude_, d.KMh * 3);
        }
        return {"relativeToGround", "1"};
    }
    switch (kind) {
        case AltitudeKind::number:
            // A raised point stands a tenth higher: an altitude of 250 gives 275.
            append_float_text(altitude_, raised ? d.Hoehe + d.Hoehe / 10 : d.Hoehe);
            break;
        case AltitudeKind::placeholder: altitude_ = "0.0"; break;
        case AltitudeKind::unreadable:
        // Returns at once, since "absolute" below would put a point of unknown altitude at sea
        // level.
        case AltitudeKind::none: altitude_ = "0.0"; return {"clampToGround", "0"};
    }
    return {"absolute", raised ? "1" : "0"};
}

}  // namespace plenvix
