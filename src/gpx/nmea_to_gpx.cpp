#include <string>

#include "common/paths.h"
#include "build_settings.h"
#include "text/xml_text.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "nmea/time_texts.h"
#include "common/failure.h"
#include "common/interrupted.h"
#include "platform/text_file.h"
#include "text/plain_decimal.h"
#include "gpx/nmea_to_gpx.h"
#include "gpx/gpx_time.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

// track.log -> track.gpx, a.b.log -> a_b.gpx.
std::string gpx_name(const std::string& log_name) {
    std::string name = without_extension(log_name);
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name + ".gpx";
}

// The log's name without its extension and its first four characters (the
// logger's prefix, as in GPS_Wien.log), with the German letters spelled out.
std::string track_name(const std::string& log_name) {
    std::string name = without_extension(log_name);
    size_t cut = 0;
    for (int chars = 0; chars < 4 && cut < name.size(); ++chars) {
        ++cut;  // a character is its lead byte and its UTF-8 continuation bytes
        while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;
    }
    name.erase(0, cut);
    static const std::pair<std::string_view, std::string_view> letters[] = {
        {"\xC3\xBC", "ue"}, {"\xC3\x9C", "UE"}, {"\xC3\xB6", "oe"}, {"\xC3\x96", "OE"},
        {"\xC3\xA4", "ae"}, {"\xC3\x84", "AE"}, {"\xC3\x9F", "ss"}};
    for (const auto& [letter, spelled] : letters) {
        for (size_t p = name.find(letter); p != std::string::npos; p = name.find(letter, p + spelled.size())) {
            name.replace(p, letter.size(), spelled);
        }
    }
    return name;
}

// Writing the document would destroy the log it is made from (x.gpx, or
// a_b.gpx for a_b.gpx; on a case-insensitive file system also A_B.GPX).
void refuse_to_overwrite_input(const fs::path& output, const fs::path& input) {
    if (same_file(output, input)) {
        throw Failure("the GPX output '" + output.u8string() + "' would replace its own input");
    }
}

// The document's head, up to its track segment.
std::string gpx_head(const std::string& log_name) {
    const std::string name = track_name(log_name);
    std::string chunk =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"Quorz - Plenvix Converter\" version=\"1.1\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
        "<metadata>\n"
        "<link href=\"";
    chunk += settings::maker_url;
    chunk += "/Tools/\">\n<text>";
    append_xml_escaped(chunk, name);
    chunk += "</text>\n</link>\n</metadata>\n<trk>\n<name>";
    append_xml_escaped(chunk, name);
    chunk += "</name>\n<trkseg>\n";
    return chunk;
}

// The timestamp of the track points: that of the latest RMC sentence whose
// date and time converted.
class GpxClock {
public:
    void rmc(std::string_view line) {
        Fields f(line, rmc::date);
        auto date_field = f.text(rmc::date);
        auto time_field = f.text(rmc::time);
        if (date_field && time_field) {
            // The texts are made of the fields' first six characters
            // alone: the same characters, the same texts.
            std::string_view date_key = date_field->substr(0, 6), time_key = time_field->substr(0, 6);
            if (!keyed_ || date_key != last_date_key_ || time_key != last_time_key_) {
                keyed_ = true;
                last_date_key_.assign(date_key);
                last_time_key_.assign(time_key);
                std::string new_date = date_text(date_key);  // short: no allocation
                std::string new_time = time_text(time_key, 2);
                if (new_date != date_ || new_time != time_) {
                    date_.swap(new_date);
                    time_.swap(new_time);
                    stamped_ = false;
                }
            }
        }
        // The same texts give the same timestamp: at several fixes a
        // second most RMC sentences share it.
        if (stamped_) return;
        stamped_ = true;
        if (gpx_timestamp(date_, time_, Time_GPX)) {
            Error_ = false;
        } else {
            Time_GPX = gpx_fallback_time;
        }
    }
    // No RMC time has converted yet: no track points.
    bool unknown() const { return Error_; }
    const std::string& time() const { return Time_GPX; }

private:
    std::string Time_GPX{gpx_fallback_time};
    bool Error_ = true;
    std::string date_, time_;
    std::string last_date_key_, last_time_key_;  // the fields date and time were made from
    bool keyed_ = false;
    bool stamped_ = false;  // Time_GPX and Error_ follow from date and time as they stand
};

// One track point of a GGA sentence with a position and an altitude.
void append_track_point(std::string& chunk, std::string_view line, const std::string& time) {
    Fields f(line, gga::altitude);
    auto pos = f.position(gga::latitude);
    auto ele = f.number(gga::altitude);
    if (!pos || !ele) return;
    chunk += "<trkpt lat=\"";
    append_plain_decimal(chunk, pos->north);
    chunk += "\" lon=\"";
    append_plain_decimal(chunk, pos->east);
    chunk += "\">\n<ele>";
    append_plain_decimal(chunk, *ele);
    chunk += "</ele>\n<time>";
    chunk += time;
    chunk += "</time>\n</trkpt>\n";
}

// The document from its head to its end; the reading's report.
ReadingReport write_track(TextFile& gpx, const std::string& log_name, LogWindow& window, Host& host,
                          const Reading& reading) {
    gpx.write(gpx_head(log_name));
    GpxClock clock;
    std::string chunk;
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view line;
    while (sentences.next<Wanted::rmc_then_gga>(kind, line)) {
        if (kind == SentenceKind::rmc) {
            clock.rmc(line);
        } else if (!clock.unknown()) {
            append_track_point(chunk, line, clock.time());
            if (chunk.size() >= (1u << 16)) {
                gpx.write(chunk);
                chunk.clear();
            }
        }
    }
    chunk += "</trkseg>\n</trk>\n</gpx>\n";
    gpx.write(chunk);
    gpx.close();
    return sentences.report();
}

}  // namespace

Built NMEA_to_GPX(const fs::path& input, const Calculation&, Host& host, const Reading& reading) {
    const std::string log_name = input.filename().u8string();
    const fs::path output = input.parent_path() / fs::u8path(gpx_name(log_name));
    refuse_to_overwrite_input(output, input);
    LogWindow window(input);  // opened first: an unreadable log leaves no document
    TextFile gpx(output, TextFile::Mode::create);
    Built built;
    try {
        built.reading = write_track(gpx, log_name, window, host, reading);
    } catch (Interrupted& stop) {
        stop.left = discarded_text(gpx.discard(), output.filename().u8string());
        throw;
    }
    built.document = output.u8string();
    return built;
}

}  // namespace plenvix
