#include "tracks/detail_placemarks.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "build_settings.h"
#include "nmea/numbers.h"
#include "nmea/time_texts.h"
#include "text/number_text.h"
#include "text/xml_text.h"

namespace plenvix {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double g = 9.81;

constexpr std::string_view colour_table[] = {
    "FFFFFFFF", "FFFFFFCC", "FFFFFF66", "FFFFCC33", "FFFF9900", "FFFF0000", "FF993300", "FF666600",
    "FF339933", "FF66CC00", "FF00FF00", "FFAAFFFF", "FF00FFFF", "FF00DDDD", "FF66CCFF", "FF3399FF",
    "FF0033FF", "FF0000CC", "FF8800CC", "FF800080", "FFAB016E", "FFAC1000", "FF6C0A00",
};
constexpr int colours = static_cast<int>(std::size(colour_table));

constexpr std::string_view error_text = "01.01.1900 - Error in NMEA-Log";

// Local time texts of the records, remembered for the instant before: at
// ten fixes a second most records share their second.
class LocalClock {
public:
    const LocalTexts* at(std::int64_t instant) {
        if (!known_ || instant != instant_) {
            known_ = true;
            instant_ = instant;
            texts_ = local_texts(instant);
        }
        return texts_ ? &*texts_ : nullptr;
    }

private:
    bool known_ = false;
    std::int64_t instant_ = 0;
    std::optional<LocalTexts> texts_;
};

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

Lean lean_for(double KMh, double radius) {
    const double mps = KMh / 3.6;
    const double Kurvenbeschl = mps * mps / radius;
    if (Kurvenbeschl == 0) return {0.0, 1.0};
    const double Kraft_gesamt = std::sqrt(g * g + Kurvenbeschl * Kurvenbeschl) / g;
    const double Schraeglage = 90 - std::atan(g / Kurvenbeschl) * (180.0 / pi);
    return {Schraeglage, Kraft_gesamt};
}

void append_description(std::string& out, const DescriptionValues& v) {
    out += "<![CDATA[<TABLE><TR><TD width=150>Date: ";
    append_html_escaped(out, v.date);
    out += " <BR>Time: ";
    append_html_escaped(out, v.time);
    out += "  (local time)<BR>Speed: <b> ";
    append_fixed(out, v.KMh, 2);
    out += " km/h </b>(diff. ";
    if (v.delta > 0) out += '+';
    append_fixed(out, v.delta, 2);
    out += "km/h)<BR>Distance: ";
    append_fixed(out, v.Distance_all, 3);
    out += " km<BR>satellites in use: ";
    append_html_escaped(out, v.texts.SATinUse);
    out += "<BR>HDOP: ";
    append_html_escaped(out, v.texts.HDOP);
    out += "<BR>Height: ";
    switch (v.texts.kind) {
        case AltitudeKind::number: append_fixed(out, v.Hoehe, 2); break;
        case AltitudeKind::placeholder: out += "0.00"; break;  // "%.2f" of the text "0.0"
        case AltitudeKind::unreadable: append_html_escaped(out, v.texts.altitude); break;
        case AltitudeKind::none: break;
    }
    out += " m (Geoid: ";
    append_html_escaped(out, v.texts.HoeheMinus);
    out += ")<BR>Radius: ";
    append_fixed(out, v.radius, 1);
    out += " m <BR>Schraeglage:  ";
    append_fixed(out, v.lean.Schraeglage, 1);
    out += " Grad / ";
    append_fixed(out, v.lean.Kraft_gesamt, 2);
    out += " G<BR><BR><b>by <a href=\"";
    out += settings::maker_url;
    out += "/\">Quorz</a></b></TD></TR></TABLE>]]>";
}

void write_fix_placemarks(const DetailScan& scan, const DetailStyles& styles, KML_File& kml, Host& host,
                          PauseTracker& pauses, std::string& description) {
    const bool hoehe = styles.altitude_line();
    const bool by_speed = styles.colour_by_speed();
    const std::string icon = target_icon();
    const size_t count = scan.Details.size();

    bool Startpoint = true;
    double KMh_old = 0.0;
    double carried_radius = 1000.0;
    // No label style before the first start or end label.
    std::string_view LabelColor, LabelScale;
    std::optional<std::int64_t> GMT_time;
    LocalClock clock;
    std::string date, time, name, altitude, lat, lon;

    for (size_t i = 1; i <= count; ++i) {
        host.pump();
        const Detail& d = scan.Details[i - 1];
        const DetailTexts texts = scan.texts.get(d.texts);

        std::string_view zeit = d.time_text();
        size_t dot = zeit.find('.');
        std::string_view clock_time = zeit.substr(0, dot);
        std::string_view Zeit_us = "0";
        if (dot != std::string_view::npos) {
            Zeit_us = zeit.substr(dot + 1);
            Zeit_us = Zeit_us.substr(0, Zeit_us.find('.'));
        }

        if (d.has_radius) carried_radius = d.radius;
        const double radius = carried_radius;
        const Lean lean = lean_for(d.KMh, radius);
        const double delta = d.KMh - KMh_old;
        KMh_old = d.KMh;

        date.clear();
        time.clear();
        const LocalTexts* local = nullptr;
        auto instant = fix_instant(texts.Datum, clock_time);
        if (instant) local = clock.at(*instant);
        if (local) {
            GMT_time = instant;
            date.append(local->date, std::strlen(local->date));
            time.append(local->time, std::strlen(local->time)).append(".").append(Zeit_us);
        } else {
            date = error_text;
            time = error_text;
        }

        pauses.track(d.KMh, d.North, d.East, GMT_time);

        const std::string_view colour =
            detail_colour(by_speed ? speed_colour_index(d.KMh) : lean_colour_index(lean.Schraeglage));

        description.clear();
        append_description(description, {date, time, d.KMh, delta, d.Distance_all, texts, d.Hoehe, radius, lean});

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
