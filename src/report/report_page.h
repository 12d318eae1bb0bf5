#pragma once
// The ride report as one self-contained HTML page: the header, the summary's
// table, the map and the charts, with the chart library, the page's script
// and its data inline, so that it opens offline from a folder or a mail.
#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "common/setting_names.h"
#include "report/report_series.h"
#include "summary/trip_summary.h"

namespace plenvix {

// A place the map marks.
struct ReportMark {
    std::string kind;   // "start", "end", "pause", "speed", "lowest", "highest"
    std::string label;  // as the page shows it
    double x, y;        // metres east and north of the first fix
};

// A further part of the page after the charts (the laps, where they are
// chosen): its HTML, and its data as a JSON value under `data_key` of the
// page's data, for its script; its styles and script join the page's only
// with it.
struct ReportSection {
    std::string html;
    std::string data_key;   // empty: no data
    std::string data_json;
    std::string_view css;   // empty: none
    std::string_view script;
    std::vector<std::pair<std::string, std::string>> more_data;  // further keys and JSON values
    bool first = false;     // before the summary, the map and the charts: what the page opens with
};

// Fixes whose values the charts leave out (see clip_of), by kind.
struct ClippedFixes {
    std::uint64_t g = 0, lean = 0, speed = 0;
};

// A page drawn from the positions of the GGA sentences alone, and why.
enum class PositionsOnly { no, no_rmc, no_usable_rmc };

struct ReportPage {
    std::string log_name;
    Position origin{0, 0};  // of the rows' metres east and north
    ClippedFixes clipped;
    SettingNames setting_names;  // the run's host's words, for the texts that name a setting
    TripSummary summary;
    std::vector<ReportRow> rows;
    // The rows are positions without speed, lean or date: the page shows
    // the map and the altitude chart only.
    PositionsOnly positions_only = PositionsOnly::no;
    std::vector<ReportMark> marks;
    std::vector<ReportSection> sections;
};

// The speed bands of the map's legend that the rows fall in: "40–49 km/h"
// and the band's colour as CSS.
struct LegendBand {
    std::string label;
    std::string colour;
};
std::vector<LegendBand> speed_legend(const std::vector<ReportRow>& rows);

// "#rrggbb" of a KML colour "aabbggrr".
std::string css_colour(std::string_view kml_colour);

// The JSON string literal of `text`, safe inside a script element.
void append_json_string(std::string& out, std::string_view text);

std::string report_html(const ReportPage& page);

}  // namespace plenvix
