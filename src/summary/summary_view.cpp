#include "summary/summary_view.h"

#include <string>
#include <vector>

#include "summary/trip_summary_texts.h"
#include "text/xml_text.h"
#include "tracks/marker.h"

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

SummaryView::SummaryView(Host& host, std::filesystem::path input, Reading reading)
    : host_(host), input_(std::move(input)), reading_(std::move(reading)) {}

void SummaryView::finish(const FixesRead& read) { summary_ = finish_summary(builder_, read, input_, host_, reading_); }

void SummaryView::write(KML_File& kml) {
    const TripSummary& s = *summary_;
    // Without a fix there is no place to put it: the log and the CSV row
    // say that the log holds none.
    if (!s.start_position) return;
    std::string description;
    append_summary_table(description, s, reading_.setting_names);
    const MarkerStyle style{"ffffff00", "1.0", "", {"clampToGround", "0"}};
    add_marker(kml, s.start_position, "0.0", "Statistik", description, style);
    host_.pump();
}

Summarized summarize(const std::filesystem::path& input, Host& host, const Reading& reading) {
    SummaryView view(host, input, reading);
    FixesRead read = read_fixes(input, host, reading, {&view});
    return {view.summary(), std::move(read.reading), read.lean};
}

}  // namespace plenvix
