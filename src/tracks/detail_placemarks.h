#pragma once
// The second pass of the detail track: one point placemark per record,
// raised to its speed or altitude, coloured by speed or lean angle, with a
// table of the fix's values as its description and labels at the start,
// the end and every full five minutes of local time.
#include <string>
#include <string_view>

#include "common/calculation.h"
#include "common/host.h"
#include "kml/kml_file.h"
#include "fixes/fix_stream.h"
#include "fixes/detail_scan.h"

namespace plenvix {

// The values of one description table.
struct DescriptionValues {
    std::string_view date;  // local date, or the error text
    std::string_view time;  // local time with its fraction, or the error text
    double KMh;
    double delta;  // change of speed since the record before
    double Distance_all;
    DetailTexts texts;
    double Hoehe;  // when texts.kind is number
    double radius;
    Lean lean;
};
// Appends the CDATA table. The texts that come from the log are escaped for
// HTML so that none can end the CDATA section or add markup.
void append_description(std::string& out, const DescriptionValues& v);

// The parts of the table that depend only on a record's text set, escaped
// once for all the records that share the set.
struct DescriptionPieces {
    std::string before_height;  // from " km<BR>satellites" to "Height: ", with a height that is no number
    std::string after_height;   // from " m (Geoid: " to "Radius: "
};
void make_description_pieces(const DetailTexts& texts, DescriptionPieces& out);
// append_description with the pieces of v.texts made beforehand.
void append_description(std::string& out, const DescriptionValues& v, const DescriptionPieces& pieces);

// The placemarks of the records, written one by one in log order into the
// open "Details" folder.
class FixPlacemarks {
public:
    FixPlacemarks(const DetailStyles& styles, KML_File& kml)
        : altitude_line_(styles.altitude_line()), by_speed_(styles.colour_by_speed()), kml_(kml) {}
    // `last`: the scan's last record, whose label gives the distance.
    void write(const Detail& d, const DerivedFix& fix, bool last);
    // The newest placemark's: the markers after the records show it too.
    const std::string& description() const { return description_; }

private:
    // Steps of write, inline: they run once per record.
    inline void local_moment(const DerivedFix& fix);
    inline void describe(const Detail& d, const DerivedFix& fix);
    inline bool label(const Detail& d, bool last);
    inline GroundArgs stand(const Detail& d, AltitudeKind kind, bool raised);

    bool altitude_line_;
    bool by_speed_;
    KML_File& kml_;
    bool Startpoint_ = true;
    double KMh_old_ = 0.0;
    // No label style before the first start or end label; a five-minute
    // label keeps the one before it.
    std::string_view LabelColor_, LabelScale_;
    // What depends on the text set alone, kept while records share it.
    DescriptionPieces pieces_;
    std::string date_, time_, description_, name_, altitude_, lat_, lon_;
};

}  // namespace plenvix
