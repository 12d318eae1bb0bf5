#include "app/core/run.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/core/archive.h"
#include "app/core/deflate_alongside.h"
#include "app/core/summary_log.h"
#include "kml/kml_file.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentences.h"
#include "platform/failure.h"
#include "tracks/builders.h"

namespace fs = std::filesystem;

namespace plenvix {

std::vector<std::string> split_choice(std::string_view choice) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t colon = choice.find(':', start);
        std::string_view piece = choice.substr(start, colon == std::string_view::npos ? choice.npos : colon - start);
        if (!piece.empty()) out.emplace_back(piece);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return out;
}

namespace {

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }
bool starts_with(std::string_view s, std::string_view what) { return s.substr(0, what.size()) == what; }

std::string suffix_for(const std::vector<std::string>& calcs) {
    bool details = std::any_of(calcs.begin(), calcs.end(), [](const std::string& c) { return contains(c, "Details"); });
    if (details) {
        static const std::pair<std::string_view, std::string_view> codes[] = {
            {"Speed_Speed", "Sp_Sp"}, {"Speed_G", "Sp_G"}, {"Hoehe_Speed", "H_Sp"}, {"Hoehe_G", "H_G"}};
        for (const auto& [pattern, code] : codes) {
            for (const std::string& c : calcs) {
                if (contains(c, pattern)) return "_Details_" + std::string(code);
            }
        }
        return "_Details_";
    }
    const std::string& first = calcs.front();
    if (first == "Hoehe_Boden") return "_2D";
    if (starts_with(first, "Hoehe")) return "_Hoehe";
    if (starts_with(first, "Beschleunigung")) return "_Beschl";
    if (starts_with(first, "Speed")) return "_Speed";
    if (first == "Statistik") return "_Statistik";
    if (first == "Profil") return "_Profil";
    return "";
}

// GGA sentences of another talker ("$GNGGA") anywhere in the line.
bool is_other_talker_gga(std::string_view line) {
    for (size_t p = line.find("GGA,"); p != std::string_view::npos; p = line.find("GGA,", p + 1)) {
        if (p >= 3 && line[p - 3] == '$' && line.substr(p - 2, 2) != "GP") return true;
    }
    return false;
}

void refuse_to_replace(const fs::path& output, const fs::path& input) {
    if (same_file(output, input)) {
        throw Failure("the output '" + output.u8string() + "' would replace its own input");
    }
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string output_name(const std::string& base, const std::vector<std::string>& Berechnungen) {
    return without_extension(base) + suffix_for(Berechnungen) + ".kml";
}

std::string apply_size_rule(const std::string& FileOutput, const fs::path& input, std::function<void()> pump,
                            DeflateAlongside* alongside) {
    // Only KML documents are packed, never a GPX document.
    fs::path out = fs::u8path(FileOutput);
    if (out.extension() != ".kml") return FileOutput;
    std::error_code ec;
    auto size = fs::file_size(out, ec);
    if (ec) throw Failure("cannot read '" + FileOutput + "': " + ec.message());
    if (size < kmz_threshold) return FileOutput;
    fs::path kmz = out;
    kmz.replace_extension(".kmz");
    refuse_to_replace(kmz, input);
    std::optional<Deflated> deflated;
    if (alongside) deflated = alongside->finish();
    // Either way complete and closed before the KML goes.
    if (deflated && deflated->size == size) {
        kml2kmz(out, std::move(*deflated), kmz, std::move(pump));
    } else {
        kml2kmz(out, kmz, std::move(pump));
    }
    delete_file(out);
    return kmz.u8string();
}

namespace {

void pause_after_file(Host& host) {
    for (int k = 0; k < 25; ++k) {
        host.pump();
        host.sleep_ms(20);
    }
}

// How far the run is, for a window's gauge: per file, the fix test and each
// calculation are one step.
struct Steps {
    Host& host;
    std::size_t per_file, total, done = 0;
    void next() { host.progress(++done, total); }
    void file_done(std::size_t files_done) { host.progress(done = files_done * per_file, total); }
};

// One file of the run, from its log line to its output line.
void convert_file(const std::string& path, const std::vector<std::string>& calcs, FileList& files, Log& log,
                  Steps& steps, const SummarySink& summaries) {
    Host& host = log.host();
    std::string base = enter_folder_of(path);
    fs::path input = fs::u8path(base);

    log.open({"\n     File:", base, "\n  working:  ... please wait ..."});
    host.pump();

    FixTestResult test = Test_nmea_File(input);
    steps.next();
    if (!test.ok) {
        log.open({"----- ERROR - no GPS fix found"});
        std::string message = "No GPS-Fix in NMEA-Log found.\nShould the file be deleted?\n" + base;
        if (test.uncounted > 0) {
            message += "\nNote: the log holds " + std::to_string(test.uncounted) +
                       " GGA sentences with a fix (quality 1 or 2) that this test does not count"
                       " (other receivers' talkers or differential fixes).";
        }
        if (host.ask_yes_no(message)) {
            log.open({base});
            delete_file(input);
            files.erase(std::remove(files.begin(), files.end(), path), files.end());
            log.line({" - deleted"});
            return;
        }
        log.line({" - not deleted"});
    }

    host.pump();
    bool gpx_only = !calcs.empty() && std::all_of(calcs.begin(), calcs.end(), [](const std::string& c) { return c == "GPX"; });
    std::string FileOutput;
    std::optional<DeflateAlongside> alongside;  // deflates the KML as it is written
    std::optional<TripSummary> summary;
    if (!calcs.empty()) {
        if (gpx_only) {
            for (size_t k = 0; k < calcs.size(); ++k) FileOutput = NMEA_to_GPX(input, calcs[k], host);
        } else {
            std::string kml_name = output_name(base, calcs);
            FileOutput = kml_name;
            refuse_to_replace(fs::u8path(kml_name), input);
            fs::path kml_path = fs::u8path(kml_name);
            alongside.emplace(kml_path.parent_path().empty() ? fs::path(".") : kml_path.parent_path());
            const bool profile = std::find(calcs.begin(), calcs.end(), "Profil") != calcs.end();
            KML_File kml(kml_path, kml_name, [&alongside](std::string_view bytes) { alongside->add(bytes); },
                         profile ? profile_head() : DocumentHead{});
            for (const std::string& calc : calcs) {
                kml.folder_open(calc, "0", "1");
                if (starts_with(calc, "Details")) {
                    NMEA_to_Detail(input, calc, kml, host);
                } else if (calc == "Beschleunigung") {
                    NMEA_to_Beschleunigungen(input, calc, kml, host);
                } else if (calc == "GPX") {
                    FileOutput = NMEA_to_GPX(input, calc, host);
                } else if (calc == "Statistik") {
                    summary = NMEA_to_Statistik(input, calc, kml, host);
                } else if (calc == "Profil") {
                    NMEA_to_Profil(input, calc, kml, host);
                } else {
                    NMEA_to_Line(input, calc, kml, host);
                }
                kml.folder_close();
                steps.next();
            }
            kml.close();
        }
        host.sleep_ms(200);
        FileOutput = apply_size_rule(FileOutput, input, [&host] { host.pump(); },
                                     alongside ? &*alongside : nullptr);
    }
    log.line({" - beendet"});
    if (calcs.empty()) {
        log.line({"   Output:", "(no calculation chosen)"});
    } else {
        log.line({"   Output:", trimmed(FileOutput)});
    }
    if (summary) {
        log_summary(log, *summary);
        if (summaries) summaries(base, *summary);
    }
    pause_after_file(host);
}

}  // namespace

FixTestResult Test_nmea_File(const fs::path& file) {
    LineReader reader(file);
    long long good = 0, uncounted = 0;
    std::string_view line;
    while (reader.next(line)) {
        if (is_gga(line)) {
            auto quality = Fields(line, 6).integer(6);
            if (quality == 1) {
                if (++good > 20) return {true, 0};
            } else if (quality == 2) {
                ++uncounted;
            }
        } else if (is_other_talker_gga(line)) {
            auto quality = Fields(line, 6).integer(6);
            if (quality == 1 || quality == 2) ++uncounted;
        }
    }
    return {false, uncounted};
}

bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const SummarySink& summaries) {
    const FileList copy = files;
    const std::vector<std::string> calcs = split_choice(choice);
    try {
        Steps steps{log.host(), calcs.size() + 1, copy.size() * (calcs.size() + 1)};
        steps.file_done(0);
        for (std::size_t k = 0; k < copy.size(); ++k) {
            convert_file(copy[k], calcs, files, log, steps, summaries);
            steps.file_done(k + 1);
        }
    } catch (const std::exception& e) {
        log.error(std::string("Error: ") + e.what());
        return false;
    }
    log.line({"\n\n  ---  All Files are processed ---\n"});
    return true;
}

}  // namespace plenvix
