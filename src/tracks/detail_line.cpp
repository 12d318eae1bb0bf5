#include "tracks/detail_line.h"

#include "tracks/tuple.h"

namespace plenvix {

void DetailLine::append_new(const DetailScan& scan, std::string& tuples) {
    for (; next_ < scan.Details.size(); ++next_) {
        const Detail& d = scan.Details[next_];
        if (!altitude_line_) {
            append_tuple(tuples, d.East, d.North, d.KMh * 3);
            continue;
        }
        // An unknown altitude gets no tuple: the absolute line would drop
        // to sea level. The placeholder's record holds 0.0.
        const AltitudeKind kind = scan.texts.kind(d.texts);
        if (kind == AltitudeKind::number || kind == AltitudeKind::placeholder) {
            append_tuple(tuples, d.East, d.North, d.Hoehe);
        }
    }
}

}  // namespace plenvix
