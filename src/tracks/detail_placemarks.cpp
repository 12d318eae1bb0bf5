#include "tracks/detail_placemarks.h"

#include <cmath>
#include <cstring>

#include "build_settings.h"
#include "nmea/numbers.h"
#include "text/number_text.h"
#include "text/xml_text.h"

namespace plenvix {
namespace {

constexpr std::string_view colour_table[] = {
    "FFFFFFFF", "FFFFFFCC", "FFFFFF66", "FFFFCC33", "FFFF9900", "FFFF0000", "FF993300", "FF666600",
    "FF339933", "FF66CC00", "FF00FF00", "FFAAFFFF", "FF00FFFF", "FF00DDDD", "FF66CCFF", "FF3399FF",
    "FF0033FF", "FF0000CC", "FF8800CC", "FF800080", "FFAB016E", "FFAC1000", "FF6C0A00",
};
constexpr int colours = static_cast<int>(std::size(colour_table));

constexpr std::string_view error_text = "01.01.1900 - Error in NMEA-Log";

bool five_minute_mark(std::string_view time) {
    if (time.size() < 6) return false;
    auto minutes = read_integer(time.substr(3, 2));
    auto seconds = read_number(time.substr(6, 4));
    return minutes && *minutes % 5 == 0 && seconds && *seconds == 0;
}

struct Placement {
    std::string_view altitudeMode;
    std::string_view bis_zum_Boden;
};

}  // namespace

std::string_view detail_colour(double index) {
    if (!(index >= -colours && index < colours)) return "ff010000";
    int i = static_cast<int>(index);
    return colour_table[i < 0 ? i + colours : i];
}

double speed_colour_index(double KMh) {
    const double s = std::trunc(KMh);
    return s < 250 ? std::floor(s / 10) : std::floor(s / 50);
}

double lean_colour_index(double Schraeglage) { return std::floor(std::trunc(Schraeglage) / 2); }

void make_description_pieces(const DetailTexts& texts, DescriptionPieces& out) {
    std::string& a = out.before_height;
    a.assign(" km<BR>satellites in use: ");
    append_html_escaped(a, texts.SATinUse);
    a += "<BR>HDOP: ";
    append_html_escaped(a, texts.HDOP);
    a += "<BR>Height: ";
    switch (texts.kind) {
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
    static const std::string tail =
        std::string(" G<BR><BR><b>by <a href=\"") + settings::maker_url + "/\">Quorz</a></b></TD></TR></TABLE>]]>";
    out += "<![CDATA[<TABLE><TR><TD width=150>Date: ";
    append_html_escaped(out, v.date);
    out += " <BR>Time: ";
    append_html_escaped(out, v.time);
    out += "  (local time)<BR>Speed: <b> ";
    append_fixed(out, v.KMh, 2);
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

void write_fix_placemarks(const DetailScan& scan, const DetailStyles& styles, KML_File& kml, Host& host,
                          PauseTracker& pauses, std::string& description) {
    const bool hoehe = styles.altitude_line();
    const bool by_speed = styles.colour_by_speed();
    const std::string icon = target_icon();
    const size_t count = scan.Details.size();

    bool Startpoint = true;
    double KMh_old = 0.0;
    // No label style before the first start or end label.
    std::string_view LabelColor, LabelScale;
    FixDeriver derive(scan.texts);
    std::string date, time, name, altitude, lat, lon;
    // What depends on the text set alone, kept while records share it.
    DescriptionPieces pieces;

    for (size_t i = 1; i <= count; ++i) {
        host.pump();
        const Detail& d = scan.Details[i - 1];
        const DerivedFix& fix = derive.next(d);
        const DetailTexts& texts = fix.texts;
        if (fix.new_texts) make_description_pieces(texts, pieces);

        const double radius = fix.radius;
        const Lean lean = fix.lean;
        const double delta = d.KMh - KMh_old;
        KMh_old = d.KMh;

        date.clear();
        time.clear();
        if (const LocalTexts* local = fix.local) {
            date.append(local->date, std::strlen(local->date));
            time.append(local->time, std::strlen(local->time)).append(".").append(fix.Zeit_us);
        } else {
            date = error_text;
            time = error_text;
        }

        pauses.track(d.KMh, d.North, d.East, fix.GMT_time);

        const std::string_view colour =
            detail_colour(by_speed ? speed_colour_index(d.KMh) : lean_colour_index(lean.Schraeglage));

        description.clear();
        append_description(description, {date, time, d.KMh, delta, d.Distance_all, texts, d.Hoehe, radius, lean},
                           pieces);

        // Where the placemark stands; an unknown altitude keeps it on the ground.
        const bool known_altitude = texts.kind == AltitudeKind::number || texts.kind == AltitudeKind::placeholder;
        auto place = [&](bool raised) -> Placement {
            altitude.clear();
            if (!hoehe) {
                if (raised) {
                    altitude = "180";  // the height of 60 km/h
                } else {
                    append_float_text(altitude, d.KMh * 3);
                }
                return {"relativeToGround", "1"};
            }
            if (!known_altitude) {
                altitude = "0.0";
                return {"clampToGround", "0"};
            }
            if (texts.kind == AltitudeKind::placeholder) {
                altitude = "0.0";
            } else {
                append_float_text(altitude, raised ? d.Hoehe + d.Hoehe / 10 : d.Hoehe);
            }
            return {"absolute", raised ? "1" : "0"};
        };

        name.clear();
        Placement placement;
        if (five_minute_mark(time)) {
            name = time;
            placement = place(false);
        } else if (Startpoint) {
            Startpoint = false;
            name.append(date).append(" - ").append(time);
            LabelColor = "ff00ff00";
            LabelScale = "1.2";
            placement = place(true);
        } else if (i == count) {
            name.append(date).append(" - ").append(time).append("  (");
            append_fixed(name, d.Distance_all, 1);
            name += " km)";
            LabelColor = "ff0000ff";
            LabelScale = "1.2";
            placement = place(true);
        } else {
            LabelColor = "";
            LabelScale = "";
            placement = place(false);
        }

        lat.clear();
        lon.clear();
        append_float_text(lat, d.North);
        append_float_text(lon, d.East);
        PlacemarkArgs a;
        a.latitude = lat;
        a.longitude = lon;
        a.altitude = altitude;
        a.description = description;
        a.name = name;
        a.icon = icon;
        a.color = colour;
        a.scale = "0.5";
        a.LabelColor = LabelColor;
        a.LabelScale = LabelScale;
        a.altitudeMode = placement.altitudeMode;
        a.bis_zum_Boden = placement.bis_zum_Boden;
        kml.add_placemarker_Quorz(a);
    }
}

}  // namespace plenvix
