#include "app/core/run.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/archive/archive.h"
#include "app/archive/deflate_alongside.h"
#include "app/core/summary_log.h"
#include "app/core/reading_report.h"
#include "kml/kml_file.h"
#include "nmea/all_talkers.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "common/failure.h"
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

// Hands f every GGA sentence that the reading of every talker takes from
// all lines of the file, until f says it has seen enough.
template <class F>
void each_gga_of_every_talker(const fs::path& file, F&& enough) {
    LineReader reader(file);
    AllTalkers talkers;
    Sentence s;
    auto drain = [&] {
        while (talkers.take(s)) {
            if (s.kind == SentenceKind::gga && enough(s)) return true;
        }
        return false;
    };
    std::string_view line;
    while (reader.next(line)) {
        talkers.feed(line);
        if (drain()) return;
    }
    talkers.finish();
    drain();
}

long long quality_of(const Sentence& gga_sentence) {
    return Fields(gga_sentence.text, gga::quality).integer(gga::quality).value_or(0);
}

// The GGA fixes of other talkers than GP that the reading of every talker
// would take: what the question tells the user about.
long long other_talker_fixes(const fs::path& file) {
    long long n = 0;
    each_gga_of_every_talker(file, [&](const Sentence& s) {
        const long long q = quality_of(s);
        if (s.talker() != "GP" && (q == 1 || q == 2 || q == 4 || q == 5)) ++n;
        return false;
    });
    return n;
}

// The fix test of the reading of every talker: one GGA per UTC time, and
// the RTK qualities 4 and 5 count like 1.
FixTestResult fix_test_all_talkers(const fs::path& file) {
    long long good = 0, uncounted = 0;
    each_gga_of_every_talker(file, [&](const Sentence& s) {
        const long long q = quality_of(s);
        if (q == 1 || q == 4 || q == 5) return ++good > 20;
        if (q == 2) ++uncounted;
        return false;
    });
    if (good > 20) return {true, 0};
    return {false, uncounted};
}

// The reading of every talker for its report alone.
ReadingReport read_all_talkers(const fs::path& file, Host& host) {
    LogWindow window(file);
    ReadingReport report;
    Reading reading;
    reading.all_talkers = true;
    reading.report = &report;
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view text;
    while (sentences.next<Wanted::none>(kind, text)) {
        // Nothing is wanted: the reading goes to the end for its report.
    }
    return report;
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
        kml2kmz(out, std::move(*deflated), kmz, pump);
    } else {
        kml2kmz(out, kmz, pump);
    }
    if (pump) {
        delete_file(out, pump);
    } else {
        delete_file(out);
    }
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
                  Steps& steps, const Reading& settings, const SummarySink& summaries) {
    Host& host = log.host();
    std::string base = enter_folder_of(path);
    fs::path input = fs::u8path(base);

    log.open({"\n     File:", base, "\n  working:  ... please wait ..."});
    host.pump();

    FixTestResult test = Test_nmea_File(input, settings);
    steps.next();
    if (!test.ok) {
        log.open({"----- ERROR - no GPS fix found"});
        std::string message = "No GPS-Fix in NMEA-Log found.\n";
        if (test.other_talkers > 0) {
            // Said before the question: the log may well be worth keeping.
            const std::string n = std::to_string(test.other_talkers);
            log.open({"(" + n + " GGA fixes of other talkers: tick \"" + all_talkers_label +
                      "\" or use --all-talkers)"});
            message += "The log holds " + n + " GGA sentences with a fix of other talkers (GN, GL, GA, BD, ...).\n"
                       "Ticking \"" + all_talkers_label + "\" (plenvix-cli: --all-talkers) reads them.\n";
        }
        message += "Should the file be deleted?\n" + base;
        if (test.uncounted > 0 && test.other_talkers == 0) {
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
    ReadingReport report;
    Reading reading = settings;
    reading.report = settings.all_talkers ? &report : nullptr;  // every builder reads the log alike
    bool gpx_only = !calcs.empty() && std::all_of(calcs.begin(), calcs.end(), [](const std::string& c) { return c == "GPX"; });
    std::string FileOutput;
    std::optional<DeflateAlongside> alongside;  // deflates the KML as it is written
    std::optional<TripSummary> summary;
    if (!calcs.empty()) {
        if (gpx_only) {
            for (size_t k = 0; k < calcs.size(); ++k) FileOutput = NMEA_to_GPX(input, calcs[k], host, reading);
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
                    NMEA_to_Detail(input, calc, kml, host, reading);
                } else if (calc == "Beschleunigung") {
                    NMEA_to_Beschleunigungen(input, calc, kml, host, reading);
                } else if (calc == "GPX") {
                    FileOutput = NMEA_to_GPX(input, calc, host, reading);
                } else if (calc == "Statistik") {
                    summary = NMEA_to_Statistik(input, calc, kml, host, reading);
                } else if (calc == "Profil") {
                    NMEA_to_Profil(input, calc, kml, host, reading);
                } else {
                    NMEA_to_Line(input, calc, kml, host, reading);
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
    if (settings.all_talkers) {
        if (calcs.empty()) report = read_all_talkers(input, host);  // no builder has read it
        log.line({"   Read:", reading_report_text(report)});
    }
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

FixTestResult Test_nmea_File(const fs::path& file, const Reading& reading) {
    if (reading.all_talkers) return fix_test_all_talkers(file);
    LineReader reader(file);
    long long good = 0, uncounted = 0;
    bool other_talkers = false;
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
            other_talkers = true;
            auto quality = Fields(line, 6).integer(6);
            if (quality == 1 || quality == 2) ++uncounted;
        }
    }
    return {false, uncounted, other_talkers ? other_talker_fixes(file) : 0};
}

bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const Reading& reading,
                   const SummarySink& summaries) {
    const FileList copy = files;
    const std::vector<std::string> calcs = split_choice(choice);
    try {
        Steps steps{log.host(), calcs.size() + 1, copy.size() * (calcs.size() + 1)};
        steps.file_done(0);
        for (std::size_t k = 0; k < copy.size(); ++k) {
            convert_file(copy[k], calcs, files, log, steps, reading, summaries);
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
