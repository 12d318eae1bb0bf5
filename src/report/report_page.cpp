/*
 * Builds the complete HTML text of a ride report by appending piece after piece to one string,
 * which the helpers take by reference. report_html fixes the order: styles, header, sections
 * marked first, summary, map and charts, remaining sections, then the data and the scripts. The
 * rows go out twice, as the legend's speed bands in the map part and as parallel JSON arrays in
 * the data element. Plain text has to pass through escaped in HTML and through append_json_string
 * in JSON, while the sections' HTML, styles, scripts and JSON are inserted as they are and must
 * already be well formed.
 */
#include "report/report_page.h"

#include <cmath>
#include <map>

#include "lean/lean.h"
#include "report_assets.h"
#include "text/number_text.h"
#include "text/xml_text.h"
#include "tracks/detail_colours.h"
#include "summary/trip_summary_texts.h"

namespace plenvix {
namespace {

void escaped(std::string& out, std::string_view text) { append_html_escaped(out, text); }

// A JSON array of the rows' values, each with `decimals`.
template <typename Get>
void append_array(std::string& out, std::string_view name, const std::vector<ReportRow>& rows, Get get) {
    // The name is not escaped, so pass plain keys only. The getter must append exactly one JSON
    // value for each row, or the commas no longer fit; no rows give an empty array.
    out += '"';
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += ',';
        get(out, rows[i]);
    }
    out += ']';
}

// Writes one object whose row values are arrays of equal length, so that index i means the same
// row in each of them. A new column must therefore run over the same rows and write a value even
// where none is known.
void append_data(std::string& out, const ReportPage& page) {
    const std::vector<ReportRow>& rows = page.rows;
    out += '{';
    out += "\"log\":";
    append_json_string(out, page.log_name);
    out += ",\"fixes\":";
    // This is the summary's count, not the length of the arrays below, and the two may differ.
    out += std::to_string(page.summary.fixes);
    out += ",\"origin\":[";
    append_fixed(out, page.origin.north, 7);
    out += ',';
    append_fixed(out, page.origin.east, 7);
    out += ']';
    out += ',';
    append_array(out, "km", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.km, 3); });
    out += ',';
    append_array(out, "t", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.seconds, 1); });
    out += ',';
    append_array(out, "v", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.kmh, 2); });
    out += ',';
    append_array(out, "h", rows, [](std::string& o, const ReportRow& r) {
        // An unknown altitude is written as null instead of being skipped, which keeps the later
        // altitudes at their rows' indexes.
        if (r.altitude) append_fixed(o, *r.altitude, 1);
        else o += "null";
    });
    out += ',';
    append_array(out, "lean", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.lean, 1); });
    out += ',';
    append_array(out, "g", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.g, 2); });
    out += ',';
    append_array(out, "gl", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.glat, 2); });
    out += ',';
    append_array(out, "gn", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.glon, 2); });
    out += ',';
    // The clip flags leave as one decimal number of combined bits. std::to_string promotes the
    // byte to int; appending r.clip itself would put a raw character into the JSON.
    append_array(out, "q", rows, [](std::string& o, const ReportRow& r) { o += std::to_string(r.clip); });
    out += ',';
    append_array(out, "x", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.x, 1); });
    out += ',';
    append_array(out, "y", rows, [](std::string& o, const ReportRow& r) { append_fixed(o, r.y, 1); });
    out += ',';
    // An index into the palette written below, not a colour.
    append_array(out, "c", rows, [](std::string& o, const ReportRow& r) { o += std::to_string(r.colour); });
    out += ',';
    append_array(out, "clock", rows, [](std::string& o, const ReportRow& r) { append_json_string(o, r.clock()); });
    out += ",\"palette\":[";
    // Runs one past the last colour slot on purpose. The extra entry, asked for with -1000, stands
    // at index detail_colour_count, which PositionRows gives to rows without a speed; without it
    // their index would point past the palette's end.
    for (int k = 0; k <= detail_colour_count; ++k) {
        if (k > 0) out += ',';
        append_json_string(out, css_colour(detail_colour(k == detail_colour_count ? -1000.0 : k)));
    }
    out += ']';
    // Written only when it holds, so a missing key means that the rows come with speeds.
    if (page.positions_only != PositionsOnly::no) out += ",\"positionsOnly\":true";
    out += ",\"marks\":[";
    for (std::size_t i = 0; i < page.marks.size(); ++i) {
        const ReportMark& m = page.marks[i];
        if (i > 0) out += ',';
        out += "{\"kind\":";
        append_json_string(out, m.kind);
        out += ",\"label\":";
        append_json_string(out, m.label);
        out += ",\"x\":";
        append_fixed(out, m.x, 1);
        out += ",\"y\":";
        append_fixed(out, m.y, 1);
        out += '}';
    }
    out += ']';
    // An empty data_key drops the section's more_data as well. Keys share one object with those
    // above, so they must differ from them and from other sections' keys.
    for (const ReportSection& section : page.sections) {
        if (section.data_key.empty()) continue;
        out += ',';
        append_json_string(out, section.data_key);
        out += ':';
        // Goes in verbatim, so it has to be one complete JSON value, with any '<' in its strings
        // escaped as append_json_string does it.
        out += section.data_json;
        for (const auto& [key, json] : section.more_data) {
            out += ',';
            append_json_string(out, key);
            out += ':';
            out += json;
        }
    }
    out += '}';
}

void append_summary(std::string& out, const TripSummary& s, const SettingNames& names) {
    out += "<section id=\"summary\">\n<h2>Statistik</h2>\n";
    const std::vector<SummaryRow> rows = summary_rows(s, names);
    if (rows.empty()) {
        out += "<p class=\"note\">";
        escaped(out, no_fixes_note(s));
        out += "</p>\n";
    } else {
        out += "<table>\n";
        for (const SummaryRow& r : rows) {
            out += "<tr><th scope=\"row\">";
            escaped(out, r.label);
            out += "</th><td>";
            escaped(out, r.value);
            out += "</td></tr>\n";
        }
        out += "</table>\n";
    }
    out += "</section>\n";
}

void append_header(std::string& out, const ReportPage& page) {
    const TripSummary& s = page.summary;
    out += "<header>\n<h1>Bericht: ";
    escaped(out, page.log_name);
    out += "</h1>\n<p class=\"when\">";
    if (s.start) {
        out += "<span>Datum ";
        escaped(out, s.start->date);
        out += "</span> <span>Start ";
        escaped(out, s.start->time);
        out += "</span>";
    }
    if (s.end) {
        out += " <span>Ende ";
        // The end's date appears only if it differs from the start's, as for a ride past midnight,
        // or if there is no start to compare with. Testing s.start first also keeps the empty
        // optional from being dereferenced.
        if (!s.start || s.end->date != s.start->date) {
            escaped(out, s.end->date);
            out += ' ';
        }
        escaped(out, s.end->time);
        out += "</span>";
    }
    out += "</p>\n<p class=\"method\">Schräglage aus ";
    escaped(out, lean_method_text(true));
    out += "</p>\n</header>\n";
}

void append_map(std::string& out, const ReportPage& page) {
    out += "<section id=\"map-section\">\n<h2>Karte</h2>\n";
    if (page.positions_only != PositionsOnly::no) {
        out += "<p class=\"note\" id=\"positions-note\">";
        out += page.positions_only == PositionsOnly::no_rmc
                   ? "Das Log hat keine RMC-Sätze, aber Positionen aus GGA-Sätzen"
                   : "Kein RMC-Satz des Logs ergibt einen Fix, aber das Log hat Positionen aus GGA-Sätzen";
        out += ": Karte und Höhe sind aus ihnen gezeichnet. Ohne Fixe aus RMC-Sätzen gibt es keine "
               "Geschwindigkeit, keine Schräglage und kein Datum; die Zeiten sind UTC.</p>\n";
    }
    out +=
           "<p class=\"tiles\"><button type=\"button\" id=\"map-tiles\">Kartenhintergrund laden</button> "
           "<output id=\"tiles-state\">Ohne Hintergrund: die Seite lädt nichts aus dem Netz. Der Knopf lädt "
           "Kacheln von OpenStreetMap.</output></p>\n"
           "<div class=\"map-wrap\" id=\"map-wrap\"><div class=\"map-tiles\"></div>"
           "<canvas id=\"map\" width=\"900\" height=\"600\"></canvas>"
           "<div id=\"map-cursor\" hidden></div><p class=\"attribution\" hidden>© "
           "<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors</p></div>\n"
           "<ul class=\"legend\" id=\"legend\">\n";
    const bool speeds = page.positions_only == PositionsOnly::no;
    // Positions alone get an empty list, since a band would claim a speed they do not have. The
    // conditional gives a temporary vector, which the range-for keeps alive for the whole loop.
    for (const LegendBand& b : speeds ? speed_legend(page.rows) : std::vector<LegendBand>{}) {
        out += "<li><span class=\"swatch\" style=\"background:";
        out += b.colour;
        out += "\"></span>";
        escaped(out, b.label);
        out += "</li>\n";
    }
    out += "</ul>\n<ul class=\"marks\" id=\"marks\"></ul>\n</section>\n";
}

// "3 Fixe mit G über 3": what the charts and the map leave out.
void append_clipped(std::string& out, const ClippedFixes& c) {
    // Collects a phrase for each kind with a count above zero and writes nothing if there is none.
    // The limits of 3 G and 65° are spelled out in the texts, while clip_of compares with
    // clip_above_g and clip_above_deg, so they have to be changed together.
    std::vector<std::string> parts;
    auto fixes = [](std::uint64_t n) { return std::to_string(n) + (n == 1 ? " Fix" : " Fixe"); };
    if (c.g) parts.push_back(fixes(c.g) + " mit mehr als 3 G");
    if (c.lean) parts.push_back(fixes(c.lean) + " mit mehr als 65° Schräglage");
    if (c.speed) parts.push_back(fixes(c.speed) + " mit springender Geschwindigkeit");
    if (parts.empty()) return;
    out += "<p class=\"note\" id=\"clipped\">Kein Motorrad erreicht das, die Kurven und die Karte lassen es aus: ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last phrase is joined with "und": three parts read "A, B und C", two read "A
        // und B".
        if (i > 0) out += i + 1 == parts.size() ? " und " : ", ";
        escaped(out, parts[i]);
    }
    out += ". Die Statistik zählt sie mit.</p>\n";
}

void append_charts(std::string& out, const ReportPage& page) {
    // Positions alone have their way, time and altitude, nothing else.
    const bool all = page.positions_only == PositionsOnly::no;
    out += "<section id=\"charts\">\n<h2>Verlauf</h2>\n";
    append_clipped(out, page.clipped);
    out += "<fieldset class=\"axis\"><legend>Achse</legend>"
           "<label><input type=\"radio\" name=\"axis\" value=\"km\" checked> Distanz (km)</label> "
           "<label><input type=\"radio\" name=\"axis\" value=\"t\"> Zeit</label></fieldset>\n"
           "<p class=\"hint\">Ziehen vergrößert einen Abschnitt, Doppelklick zeigt die ganze Fahrt; "
           "Tippen setzt den Zeiger. "
           "<span class=\"zoom\"><button type=\"button\" data-zoom=\"in\" aria-label=\"Vergrößern\">+</button>"
           "<button type=\"button\" data-zoom=\"out\" aria-label=\"Verkleinern\">−</button>"
           "<button type=\"button\" data-zoom=\"left\" aria-label=\"Nach links\">◀</button>"
           "<button type=\"button\" data-zoom=\"right\" aria-label=\"Nach rechts\">▶</button>"
           "<button type=\"button\" data-zoom=\"all\">Ganze Fahrt</button></span> "
           "<output id=\"range\">Ganze Fahrt</output></p>\n"
           "<dl id=\"readout\" class=\"readout\">"
           "<div><dt>Zeit</dt><dd id=\"r-time\">–</dd></div><div><dt>Distanz</dt><dd id=\"r-km\">–</dd></div>";
    // The same flag governs a value's readout cell here and its chart further down, so a page of
    // positions alone lacks both elements and no cell stays without its chart.
    if (all) out += "<div><dt>Geschwindigkeit</dt><dd id=\"r-v\">–</dd></div>";
    out += "<div><dt>Höhe</dt><dd id=\"r-h\">–</dd></div>";
    if (all)
        out += "<div><dt>Schräglage</dt><dd id=\"r-lean\">–</dd></div><div><dt>G</dt><dd id=\"r-g\">–</dd></div>"
               "<div><dt>G quer</dt><dd id=\"r-gl\">–</dd></div><div><dt>G längs</dt><dd id=\"r-gn\">–</dd></div>";
    out += "</dl>\n";
    if (all) out += "<div id=\"chart-v\" class=\"chart\"></div>\n";
    out += "<div id=\"chart-h\" class=\"chart\"></div>\n";
    if (all)
        out += "<div id=\"chart-lean\" class=\"chart\"></div>\n<div id=\"chart-g\" class=\"chart\"></div>\n"
               "<div id=\"chart-gxy\" class=\"chart\"></div>\n";
    out += "</section>\n";
}

}  // namespace

// KML puts alpha first and red last, so the pairs are taken from the end and alpha is dropped:
// "ff1080C0" becomes "#c08010". Text of another length gives black; the digits themselves are not
// checked.
std::string css_colour(std::string_view kml) {
    if (kml.size() != 8) return "#000000";
    std::string out = "#";
    out.append(kml.substr(6, 2)).append(kml.substr(4, 2)).append(kml.substr(2, 2));
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return out;
}

std::vector<LegendBand> speed_legend(const std::vector<ReportRow>& rows) {
    // The bands of the detail track's speed colours: 10 km/h wide below
    // 250 km/h, 50 km/h above; keyed by their lowest speed.
    std::map<long, long> bands;  // lowest speed -> width
    for (const ReportRow& r : rows) {
        // Whole km/h first, so that a speed between two labels falls into the lower one: 249.9
        // counts as 249 and lands in 240–249. With the wider bands 263 gives floor(5.26) * 50 =
        // 250, hence 250–299. As 250 is a multiple of both widths, the two kinds of band do not
        // overlap.
        const double s = std::trunc(r.kmh);
        const long width = s < 250 ? 10 : 50;
        bands[static_cast<long>(std::floor(s / width)) * width] = width;
    }
    std::vector<LegendBand> out;
    // The map is ordered by lowest speed, so the legend ascends and a band that many rows share
    // appears once.
    for (const auto& [low, width] : bands) {
        std::string label = std::to_string(low) + "–" + std::to_string(low + width - 1) + " km/h";
        out.push_back({std::move(label), css_colour(detail_colour(speed_colour_index(static_cast<double>(low))))});
    }
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative; without the cast they
        // would pass as below 0x20 and index hex out of range. As unsigned values they reach the
        // last branch and are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            // '<' too: "</script>" must not end the data's element.
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

std::string report_html(const ReportPage& page) {
    std::string out;
    // An estimate that only saves reallocations; the string still grows if the rows or sections
    // need more.
    out.reserve(page.rows.size() * 80 + report_assets::uplot_js.size() + 16384);
    out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Bericht: ";
    escaped(out, page.log_name);
    out += "</title>\n<style>\n";
    out += report_assets::uplot_css;
    out += "\n";
    out += report_assets::page_css;
    // The sections' styles follow the page's own, so at equal specificity theirs win.
    for (const ReportSection& section : page.sections) out += section.css;
    out += "</style>\n</head>\n<body>\n";
    append_header(out, page);
    for (const ReportSection& section : page.sections)
        if (section.first) out += section.html;
    append_summary(out, page.summary, page.setting_names);
    // Without rows the map and the charts are left out, but the data element below is still
    // written, with empty arrays.
    if (!page.rows.empty()) {
        append_map(out, page);
        append_charts(out, page);
    }
    for (const ReportSection& section : page.sections)
        if (!section.first) out += section.html;
    // The browser does not run a script element of this type, it only holds the text. It stands
    // before the scripts because inline scripts run as soon as they are parsed and find only
    // elements that precede them.
    out += "<script type=\"application/json\" id=\"ride-data\">";
    append_data(out, page);
    out += "</script>\n<script>\n";
    // The library comes before the page's script, and the sections' scripts come last, so each can
    // use what was defined ahead of it.
    out += report_assets::uplot_js;
    out += "\n</script>\n<script>\n";
    out += report_assets::page_js;
    out += "</script>\n";
    // Each section's script gets its own element, so an exception thrown in one does not stop the
    // following ones.
    for (const ReportSection& section : page.sections) {
        if (section.script.empty()) continue;
        out += "<script>\n";
        out += section.script;
        out += "</script>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace plenvix
