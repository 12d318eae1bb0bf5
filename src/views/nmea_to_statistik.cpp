// The trip summary in the document: one placemark at the start of the ride
// whose description is the summary's table.
#include <string>
#include <vector>

#include "text/xml_text.h"
#include "views/builders.h"
#include "tracks/marker.h"
#include "summary/trip_summary_texts.h"

namespace plenvix {
namespace {

// The rows as a CDATA section holding an HTML table.
void append_summary_table(std::string& out, const TripSummary& s, const SettingNames& names) {
    out += "<![CDATA[<TABLE><TR><TD colspan=2><b>Statistik</b></TD></TR>";
    const std::vector<SummaryRow> rows = summary_rows(s, names);
    if (rows.empty()) {
        out.append("<TR><TD colspan=2>").append(no_fixes_note(s)).append("</TD></TR>");
    }
    for (const SummaryRow& r : rows) {
        out += "<TR><TD width=150>";
        append_html_escaped(out, r.label);
        out += "</TD><TD>";
        append_html_escaped(out, r.value);
        out += "</TD></TR>";
    }
    out += "</TABLE>]]>";
}

}  // namespace

Built NMEA_to_Statistik(const std::filesystem::path& log, const Calculation&, KML_File& kml, Host& host,
                        const Reading& reading) {
    Summarized summed = summarize(log, host, reading);
    const TripSummary& s = summed.summary;
    // Without a fix there is no place to put it: the log and the CSV row
    // say that the log holds none.
    if (s.start_position) {
        std::string description;
        append_summary_table(description, s, reading.setting_names);
        const MarkerStyle style{"ffffff00", "1.0", "", {"clampToGround", "0"}};
        add_marker(kml, s.start_position, "0.0", "Statistik", description, style);
        host.pump();
    }
    Built built;
    built.reading = std::move(summed.reading);
    built.summary = std::move(summed.summary);
    built.lean = summed.lean;
    return built;
}

}  // namespace plenvix
