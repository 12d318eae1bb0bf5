#include "app/core/run.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/archive/deflate_alongside.h"
#include "app/core/fix_test.h"
#include "app/core/interrupted_line.h"
#include "app/core/output_name.h"
#include "app/core/reading_report.h"
#include "app/core/run_progress.h"
#include "app/core/size_rule.h"
#include "common/calculation.h"
#include "common/interrupted.h"
#include "kml/kml_file.h"
#include "laps/laps_log.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "gpx/nmea_to_gpx.h"
#include "platform/text_file.h"
#include "profile/profile_view.h"
#include "summary/summary_log.h"
#include "tracks/builders.h"
#include "views/registry.h"
#include "views/stream_views.h"

namespace fs = std::filesystem;

namespace plenvix {
namespace {

// What one file's conversion has to tell the log.
struct Converted {
    std::string output;
    ReadingReport report;
    std::optional<TripSummary> summary;
    std::optional<LeanCount> lean;
    std::optional<LapTable> laps;
    std::string report_page;  // the ride report's name, when it was written
};

std::string question_about(const std::string& base, const FixTestResult& test, const Host& host) {
    std::string message = "No GPS-Fix in NMEA-Log found.\n";
    if (test.other_talkers > 0) {
        const std::string n = std::to_string(test.other_talkers);
        message += "The log holds " + n + " GGA sentences with a fix of other talkers (GN, GL, GA, BD, ...).\n" +
                   host.setting_names().all_talkers + " reads them.\n";
    }
    message += "Should the file be deleted?\n" + base;
    if (test.uncounted > 0 && test.other_talkers == 0) {
        message += "\nNote: the log holds " + std::to_string(test.uncounted) +
                   " GGA sentences with a fix (quality 1 or 2) that this test does not count"
                   " (other receivers' talkers or differential fixes).";
    }
    return message;
}

// A log that fails the fix test: the user may delete it. True when it is
// gone and nothing more is done with it.
bool deleted_without_fix(const std::string& path, const std::string& base, const FixTestResult& test,
                         FileList& files, Log& log) {
    log.open({"----- ERROR - no GPS fix found"});
    if (test.other_talkers > 0) {
        // Said before the question: the log may well be worth keeping.
        log.open({"(" + std::to_string(test.other_talkers) + " GGA fixes of other talkers: use " +
                  log.host().setting_names().all_talkers + ")"});
    }
    // Where the question tells of fixes in the log (other talkers', or those
    // its note names), Return keeps the log.
    const Answer preset = test.other_talkers > 0 || test.uncounted > 0 ? Answer::no : Answer::yes;
    if (!log.host().ask_yes_no(question_about(base, test, log.host()), preset)) {
        log.line({" - not deleted"});
        return false;
    }
    log.open({base});
    const bool trashed = log.host().move_to_trash(fs::u8path(base));
    if (!trashed) delete_file(fs::u8path(base));
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    log.line({trashed ? " - moved to the trash" : " - deleted"});
    return true;
}

// The reading of every talker for its report alone.
ReadingReport read_all_talkers(const fs::path& file, Host& host) {
    LogWindow window(file);
    Reading reading;
    reading.all_talkers = true;
    SentenceReader sentences(window, host, reading);
    SentenceKind kind;
    std::string_view text;
    while (sentences.next<Wanted::none>(kind, text)) {
        // Nothing is wanted: the reading goes to the end for its report.
    }
    return sentences.report();
}

// What a builder handed back goes into what the log is told.
void take(Built&& built, Converted& done) {
    done.report = std::move(built.reading);  // every builder reads the log alike
    if (built.lean) done.lean = built.lean;
    if (!built.document.empty()) done.output = std::move(built.document);
}

// What the one reading of the settled fixes handed back.
void take(const StreamViews& views, Converted& done) {
    if (!views.read_done()) return;
    done.report = views.read().reading;
    if (views.read().lean) done.lean = views.read().lean;
    if (auto s = views.summary()) done.summary = std::move(s);
    if (auto l = views.laps()) done.laps = std::move(l);
}

// Every calculation into one KML document, each in a folder of its own;
// the document is deflated as it is written, for the size rule. The views
// of the settled fixes share one reading, at the first of them.
void write_document(const fs::path& input, const std::string& base, const std::vector<Calculation>& calcs,
                    Host& host, const Reading& reading, RunProgress& steps, Converted& done,
                    std::optional<DeflateAlongside>& alongside, StreamViews& views) {
    const std::string kml_name = output_name(base, calcs);
    done.output = kml_name;
    const fs::path kml_path = fs::u8path(kml_name);
    refuse_to_replace(kml_path, input);
    const fs::path folder = kml_path.parent_path().empty() ? fs::path(".") : kml_path.parent_path();
    alongside.emplace(folder);
    const bool profile =
        std::any_of(calcs.begin(), calcs.end(), [](const Calculation& c) { return c.builder == Builder::profile; });
    KML_File kml(kml_path, kml_name, [&alongside](std::string_view bytes) { alongside->add(bytes); },
                 profile ? profile_head() : DocumentHead{});
    try {
        for (std::size_t k = 0; k < calcs.size(); ++k) {
            const Calculation& calc = calcs[k];
            kml.folder_open(calc.name, "0", "1");
            if (is_fix_view(calc)) {
                const bool first = !views.read_done();
                views.write_folder(k, kml, folder);
                if (first) {
                    take(views, done);
                    steps.step_done();
                }
            } else {
                if (calc.builder == Builder::gpx) {
                    take(NMEA_to_GPX(input, calc, host, reading), done);
                } else {
                    take(kml_builder(calc.builder)(input, calc, kml, host, reading), done);
                }
                steps.step_done();
            }
            kml.folder_close();
        }
    } catch (Interrupted& stop) {
        alongside.reset();  // no more bytes to deflate, and its scratch file closed
        stop.left = discarded_text(kml.discard(), kml_path.filename().u8string());
        throw;
    }
    kml.close();
}

// The outputs of the chosen calculations, packed by the size rule.
Converted convert(const fs::path& input, const std::string& base, const std::vector<Calculation>& calcs, Host& host,
                  const Reading& settings, RunProgress& steps, StreamViews& views) {
    Converted done;
    if (calcs.empty()) return done;
    std::optional<DeflateAlongside> alongside;
    const bool gpx_only =
        std::all_of(calcs.begin(), calcs.end(), [](const Calculation& c) { return c.builder == Builder::gpx; });
    if (gpx_only) {
        // A document of its own beside the log, and no KML document around it.
        for (const Calculation& calc : calcs) {
            take(NMEA_to_GPX(input, calc, host, settings), done);
            steps.step_done();
        }
    } else {
        write_document(input, base, calcs, host, settings, steps, done, alongside, views);
    }
    host.sleep_ms(200);
    done.output = apply_size_rule(done.output, input, [&host] { host.pump(); }, alongside ? &*alongside : nullptr);
    return done;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

void report(const fs::path& input, const std::string& base, bool any_calculation, Converted& done, Log& log,
            const Reading& settings, const SummarySink& summaries, const LapSink& lap_rows) {
    log.line({" - beendet"});
    if (settings.all_talkers) {
        if (!any_calculation) done.report = read_all_talkers(input, log.host());  // no builder has read it
        log.line({"   Read:", reading_report_text(done.report)});
    }
    // The views always take the lean from the course; the line goes with
    // the setting that gives it to the detail track too.
    if (done.lean && settings.precise_lean) log.line({"   Lean:", lean_report_text(*done.lean)});
    log.line({"   Output:", any_calculation ? trimmed(done.output) : "(no calculation chosen)"});
    if (!done.report_page.empty()) log.line({"   Report:", done.report_page});
    if (done.summary) {
        for (const std::string& line : summary_log_lines(*done.summary, settings.setting_names)) log.line({line});
        if (summaries) summaries(base, *done.summary);
    }
    if (done.laps) {
        for (const std::string& line : laps_log_lines(*done.laps, settings.laps.track_file)) log.line({line});
        if (lap_rows) lap_rows(base, *done.laps);
    }
}

void pause_after_file(Host& host) {
    for (int k = 0; k < 25; ++k) {
        host.pump();
        host.sleep_ms(20);
    }
}

// One file of the run, from its log line to its output line; `listed` is its
// name as the list shows it.
void convert_file(const std::string& path, const std::string& listed, const std::vector<Calculation>& calcs,
                  FileList& files, Log& log, RunProgress& steps, const Reading& settings, const SummarySink& summaries,
                  Outputs* written, const LapSink& lap_rows, bool report_page) {
    Host& host = steps;  // the builders' reading moves the gauge on
    const std::string base = enter_folder_of(path);
    const fs::path input = fs::u8path(base);

    log.open({"\n     File:", listed, "\n  working:  ... please wait ..."});
    require_regular_file(input);
    host.pump();
    const FixTestResult test = Test_nmea_File(input, settings);
    steps.step_done();
    if (!test.ok && deleted_without_fix(path, base, test, files, log)) return;

    host.pump();
    // The report takes the figures of the run's Statistik, to the digit, and
    // the very laps its Runden timed: one reading feeds them all.
    StreamViews views(input, calcs, host, settings, report_page);
    Converted done = convert(input, base, calcs, host, settings, steps, views);
    std::error_code ec;  // the folder was entered: the outputs' names are beside the log
    if (written && !done.output.empty()) written->push_back(fs::absolute(fs::u8path(done.output), ec).u8string());
    if (report_page) {
        const fs::path page = fs::u8path(report_name(base));
        refuse_to_replace(page, input);
        if (!views.read_done()) {
            views.read_remaining();
            take(views, done);
            steps.step_done();
        }
        TextFile file(page, TextFile::Mode::create);
        file.write(*views.report_html());
        file.close();
        done.report_page = page.u8string();
        if (written) written->push_back(fs::absolute(page, ec).u8string());
    }
    report(input, base, !calcs.empty(), done, log, settings, summaries, lap_rows);
    pause_after_file(host);
}

}  // namespace

bool KML_Erstellen(std::string_view choice, FileList& files, Log& log, const Reading& given,
                   const SummarySink& summaries, KeepGoing* keep_going, Outputs* written, const LapSink& laps,
                   bool report) {
    Reading reading = given;
    reading.setting_names = log.host().setting_names();  // the texts speak the host's words
    const FileList copy = files;
    const std::vector<std::string> listed = listed_names(copy);
    const std::vector<Calculation> calcs = parse_choice(choice);
    std::vector<std::uintmax_t> sizes;
    for (const std::string& path : copy) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(fs::u8path(path), ec);
        sizes.push_back(ec ? 0 : size);
    }
    // A step per reading of a log: its fix test, each calculation that reads
    // the log by itself, and the one reading of the settled fixes.
    const std::size_t own_readings = static_cast<std::size_t>(
        std::count_if(calcs.begin(), calcs.end(), [](const Calculation& c) { return !is_fix_view(c); }));
    const bool fix_views = report || own_readings < calcs.size();
    const std::size_t per_file = 1 + own_readings + (fix_views ? 1 : 0);
    RunProgress steps(log.host(), sizes, per_file);
    for (std::size_t k = 0; k < copy.size(); ++k) {
        try {
            convert_file(copy[k], listed[k], calcs, files, log, steps, reading, summaries, written, laps, report);
        } catch (const Interrupted& stop) {
            log_interrupted(log, "run", stop);
            steps.ended_early();
            throw;
        } catch (const std::exception& e) {
            log.error(std::string("Error: ") + e.what());
            if (!keep_going) {
                steps.ended_early();
                return false;
            }
            ++keep_going->failed;  // each file enters its own folder: the next one is not hindered
        }
        steps.file_done(k + 1);
    }
    steps.finished();
    log.line({"\n\n  ---  All Files are processed ---\n"});
    if (!keep_going || keep_going->failed == 0) return true;
    log.line({"  " + std::to_string(keep_going->failed) + " of " + std::to_string(copy.size()) +
              (copy.size() == 1 ? " file failed" : " files failed")});
    return false;
}

}  // namespace plenvix
