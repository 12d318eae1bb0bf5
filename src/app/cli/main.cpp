// plenvix-cli: the window's conversion run (or its compression tool) from the
// command line, for scripts, batches and tests.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/cli/choice_checks.h"
#include "app/cli/cli_host.h"
#include "app/core/choice.h"
#include "app/core/compress.h"
#include "app/core/files.h"
#include "app/core/open_outputs.h"
#include "app/core/output_name.h"
#include "app/core/run.h"
#include "build_settings.h"
#include "common/calculation.h"
#include "common/failure.h"
#include "common/interrupted.h"
#include "laps/lap_gates.h"
#include "laps/laps_csv.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/local_time.h"
#include "summary/summary_csv.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

// Ends in the middle of a sentence: main adds local_zone_source and a full stop when it makes the
// app.
const char* const kDescription =
    "Converts NMEA-0183 logs (GGA and RMC sentences) into KML for Google Earth or into GPX 1.1,\n"
    "exactly as the window's Start button does. Every output is written beside its log; a KML\n"
    "document of 501 KiB (513,024 bytes) or more is packed into a KMZ archive, which replaces it.\n"
    "The log text goes to standard output, error reports and warnings to standard error. Local\n"
    "times follow ";

// The help's footer after its list of calculations.
const char* const kFooter =
    "Without --choice and without the flags below, the choice is \":Details_Speed_Speed\".\n"
    "Any other name is converted as the window converts a typed one, with a warning; GPX with\n"
    "other calculations in one choice is refused.\n"
    "A log without GPS fix is kept and converted unless --delete-without-fix is given.\n"
    "\nBy default only the GPS talker's sentences count ($GPGGA, $GPRMC). --all-talkers reads the\n"
    "GGA and RMC sentences of every talker (GN, GL, GA, BD, ...) as the window's check box\n"
    "\"Alle Empf\xC3\xA4nger\" does: one GGA and one RMC per UTC time (GN first, else the first read),\n"
    "sentences with a wrong checksum dropped, RTK fixes (quality 4 and 5) counted as fixes; the\n"
    "log then says for each file what was read (\"Read: ...\").\n"
    "\nStatistik, Profil, Runden and the report give every fix a lean angle and G of its own, from\n"
    "the receiver's speed and the turn of its course over two seconds around the fix (or of its\n"
    "positions where the course field is empty), at any logging rate. The detail track's placemarks\n"
    "take theirs from a curve radius through three fixes at whole seconds, unless --precise-lean\n"
    "gives them the lean from speed and course too, as the window's check box\n"
    "\"Detailspur: Schr\xC3\xA4glage aus Kurs\" does. Beside a detail track by the radius, Statistik\n"
    "also names the detail track's largest lean.\n"
    "\n--laps times the laps of a track day session (Runden): where the path crosses the start/finish\n"
    "line, interpolated between the fixes with their speeds; a stop of 10 s or more in a lap makes\n"
    "it a pit lap (Box). Without --lap-gate or --track the line is found on a circuit session of\n"
    "three laps or more, at the session's fastest place. --lap-gate LAT,LON,BEARING gives the line\n"
    "(decimal degrees; BEARING the direction of travel, degrees from north; 20 m to either side),\n"
    "--sector-gate (repeatable, in riding order) the sector lines; without them the first lap is\n"
    "split in three of equal distance. --track FILE reads lines \"Start/Ziel: LAT, LON, BEARING\n"
    "Grad\" and \"Sektor: LAT, LON, BEARING Grad\", as the log writes them. --laps-csv appends one\n"
    "row per lap to a CSV file as --summary-csv does.\n"
    "\n--report also writes the ride report beside each log, LOG_Bericht.html (also with --gpx), as\n"
    "the window's check box \"Bericht\" does: one page, offline, with the summary's table, the track\n"
    "as a map coloured by speed, and charts of speed, altitude, lean and G against distance or time.\n"
    "\nA failure (such as a file that cannot be read) ends the run there, as in the window. With\n"
    "--keep-going it is reported and the run goes on with the next file; after the closing line\n"
    "the log counts the files that failed.\n"
    "\n--zip packs as the window's Zip button does: a .kml file becomes a .kmz archive, and the\n"
    ".kml file is deleted once the archive is complete; any other file gets a .zip archive beside\n"
    "it and stays.\n"
    "\n--open opens each output after the run (with --zip, each archive) with the system's default\n"
    "program for its type, as the window's check box \"Ergebnis \xC3\xB6" "ffnen\" does: Google Earth\n"
    "for .kml and .kmz where it is installed. A type without a program gets a line in the log\n"
    "(\"Kein Programm zum \xC3\x96" "ffnen von ...\"); it does not change the exit status.\n"
    "\nCtrl-C (also SIGTERM and SIGHUP; on Windows Ctrl-Break and closing the console) stops the\n"
    "run or the packing at its next step: the document or archive being written is removed (a\n"
    "complete KML that was being packed stays), every earlier output stays, and the log's last\n"
    "line says \"----- interrupted: ...\". The log reaches a file or a pipe line by line.\n"
    "\nExit status: 0 run completed, 1 run ended by a failure or (with --keep-going) some file\n"
    "failed, 2 bad usage (then nothing is converted), such as no file, or a --summary-csv that is\n"
    "one of the files or a file that is not empty and not such a table, 130 interrupted.\n"
    "\nExamples:\n"
    "  plenvix-cli --choice \"Hoehe_Boden:Speed_relativ:Details_Speed_Speed\" track.log\n"
    "  plenvix-cli --altitude absolut --accel --details Hoehe_G-Force day1.nmea day2.nmea\n"
    "  plenvix-cli --gpx track.log\n"
    "  plenvix-cli --details Speed_Speed --summary --summary-csv season.csv day1.nmea day2.nmea\n"
    "  plenvix-cli --profile track.log\n"
    "  plenvix-cli --all-talkers --gpx ublox-m8n.nmea\n"
    "  plenvix-cli --precise-lean --details Speed_G-Force --summary ride-10hz.nmea\n"
    "  plenvix-cli --keep-going --summary-csv season.csv logs/*.nmea\n"
    "  plenvix-cli --laps --laps-csv laps.csv --details Speed_G-Force trackday.nmea\n"
    "  plenvix-cli --zip track.kml log.bin\n"
    "  plenvix-cli --open --profile track.log\n"
    "  plenvix-cli --open --report --summary ride.nmea\n";

// What a command line without a file gets, on standard error.
const char* const kUsage =
    "Usage: plenvix-cli [--choice CHOICE] [--delete-without-fix] [--all-talkers] [--precise-lean] [--keep-going]\n"
    "                   FILE...\n"
    "       plenvix-cli --altitude Boden|relativ|absolut --speed --accel --details VARIANT FILE...\n"
    "       plenvix-cli [--summary] [--summary-csv CSV] [--profile] [other flags as above] FILE...\n"
    "       plenvix-cli --gpx FILE...\n"
    "       plenvix-cli --zip FILE...\n"
    "       plenvix-cli --open [any of the above] FILE...\n"
    "plenvix-cli --help says more, with examples.\n";

// The shell's status for a command ended by Ctrl-C (128 + SIGINT).
constexpr int interrupted_status = 130;


// A command line that is bad usage: its message goes to standard error, the
// status is 2 and nothing is converted.
struct BadUsage {
    // Printed as it is, with a line break after it, so whoever throws it names the option
    // concerned in the text.
    std::string message;
};

// The views table's calculations, those that draw one thing on a line with
// its text (a line too long for the column goes on below), the ones that go
// alone last.
std::string calculations_list() {
    constexpr std::size_t names_width = 44;  // the indent and the names; then two blanks at least
    std::string out = "\nCalculations (joined by ':' in CHOICE; empty pieces are ignored):\n";
    // Two passes over the same table: first the calculations that can be combined, then those that
    // go alone.
    for (const bool alone : {false, true}) {
        // The inner loop moves k on to the next group, so this one has no step of its own. The
        // inner loop takes at least the row it starts with, so the end is reached.
        for (std::size_t k = 0; k < std::size(views);) {
            const View& first = views[k];
            std::string line = "  ";
            // A group is a run of neighbouring rows with the same `draws`; rows with equal text
            // that stand apart in the table would get a line each.
            for (; k < std::size(views) && views[k].draws == first.draws; ++k) {
                if (!views[k].calculation || views[k].alone != alone) continue;
                const bool starts = line.size() == 2;
                // The 2 is for the comma and the blank. A line of 30 characters takes a name of 12
                // (30 + 2 + 12 = 44) but not one of 13, which starts a new line under the indent.
                if (!starts && line.size() + 2 + views[k].name.size() > names_width) {
                    out += line + ",\n";
                    line = "  ";
                } else if (!starts) {
                    line += ", ";
                }
                line += views[k].name;
            }
            if (line.size() == 2) continue;  // none of this kind here
            // Pads to 46 characters, so that the texts start in one column with at least two
            // blanks before them. The first name of a line is placed unmeasured, so the table's
            // names have to fit the width: resize would shorten a longer line.
            line.resize(names_width + 2, ' ');
            out.append(line).append(first.draws).append("\n");
        }
    }
    return out;
}

// "a, b or c".
std::string one_of(const std::string_view* words, std::size_t count, const char* last_joint) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        // Three words with " or " get a comma before the second and " or " before the third; with
        // ", " as last_joint the list is a plain one. One word gets no joint, and a count of 0
        // gives an empty text.
        if (k > 0) out += k + 1 == count ? last_joint : ", ";
        out += words[k];
    }
    return out;
}

// What the command line gives, and the options whose presence counts.
struct CommandLine {
    // The parser writes straight into these fields through the references given to add_option and
    // add_flag, so the object must stay in place until parsing is over.
    std::string choice, altitude, details, summary_csv, lap_gate, track_file, laps_csv;
    bool speed = false, accel = false, gpx = false, zip = false, delete_without_fix = false, all_talkers = false,
         precise_lean = false, keep_going = false, open = false;
    bool view_flags[std::size(views)] = {};  // the opt-in views' flags, by their place in the table
    std::vector<std::string> sector_gates;
    std::vector<std::string> inputs;

    // Owned by the CLI::App and null until the add functions have run. They tell an option that
    // was given from one that merely has its default value.
    CLI::Option *choice_opt = nullptr, *alt_opt = nullptr, *speed_opt = nullptr, *accel_opt = nullptr,
                *details_opt = nullptr, *csv_opt = nullptr, *lap_gate_opt = nullptr, *sector_gate_opt = nullptr,
                *track_opt = nullptr, *laps_csv_opt = nullptr, *gpx_opt = nullptr, *zip_opt = nullptr,
                *keep_going_opt = nullptr, *talkers_opt = nullptr, *lean_opt = nullptr;
    // Stays null for a view that gets no flag here; add_exclusions skips those.
    CLI::Option* view_opts[std::size(views)] = {};

    // Tells whether the option stood on the command line, whatever its value. `o` must not be
    // null.
    bool given(const CLI::Option* o) const { return o->count() > 0; }
    bool lap_lines_given() const { return given(lap_gate_opt) || given(sector_gate_opt) || given(track_opt); }
    // view_of returns a reference into `views`, so subtracting the start of the table gives the
    // view's place in it.
    bool view_flag(Builder kind) const { return view_flags[&view_of(kind) - views]; }
};

// The flag of an opt-in view, in the views table's words.
CLI::Option* add_view_flag(CLI::App& app, CommandLine& cl, Builder kind) {
    const std::size_t k = &view_of(kind) - views;
    cl.view_opts[k] = app.add_flag(std::string(views[k].flag), cl.view_flags[k], std::string(views[k].flag_help));
    return cl.view_opts[k];
}

// The KML calculations by the window's boxes, or by name.
void add_kml_options(CLI::App& app, CommandLine& cl) {
    cl.choice_opt = app.add_option("--choice", cl.choice, "The choice string, as the window builds it")
                        ->type_name("CHOICE");
    const std::vector<std::string> modes(std::begin(altitude_options), std::end(altitude_options));
    // A value outside the list is a parse error, which main turns into status 2.
    cl.alt_opt = app.add_option("--altitude", cl.altitude,
                                "Altitude track: " + one_of(altitude_options, std::size(altitude_options), " or "))
                     ->check(CLI::IsMember(modes));
    cl.speed_opt = app.add_flag("--speed", cl.speed, "Speed curtain (Speed_relativ)");
    cl.accel_opt = app.add_flag("--accel", cl.accel, "Acceleration curtains (Beschleunigung)");
    // Not checked against the list, unlike --altitude: flags_choice passes the text on as typed.
    cl.details_opt = app.add_option("--details", cl.details,
                                    "Detail track variant: " +
                                        one_of(KML_Variant_List, std::size(KML_Variant_List), ", "))
                         ->type_name("VARIANT");
}

// The opt-in calculations, what goes with them, and GPX.
void add_view_options(CLI::App& app, CommandLine& cl) {
    add_view_flag(app, cl, Builder::summary);
    cl.csv_opt = app.add_option("--summary-csv", cl.summary_csv,
                                "Append each log's trip summary as a row to this CSV file (implies --summary);"
                                " it must be writable")
                     ->type_name("FILE");
    add_view_flag(app, cl, Builder::profile);
    add_view_flag(app, cl, Builder::laps);
    cl.lap_gate_opt = app.add_option("--lap-gate", cl.lap_gate,
                                     "The start/finish line: its point and the direction of travel across it")
                          ->type_name("LAT,LON,BEARING");
    // allow_extra_args(false) makes each occurrence take one value. Otherwise an option that fills
    // a vector would swallow the words after it: in "--sector-gate GATE ride.nmea" the log would
    // be taken for a second gate.
    cl.sector_gate_opt = app.add_option("--sector-gate", cl.sector_gates,
                                        "A sector line (repeatable, in the order they are ridden)")
                             ->type_name("LAT,LON,BEARING")
                             ->allow_extra_args(false);
    cl.track_opt = app.add_option("--track", cl.track_file, "A track file of start/finish and sector lines")
                       ->type_name("FILE");
    cl.laps_csv_opt = app.add_option("--laps-csv", cl.laps_csv,
                                     "Append each lap as a row to this CSV file (implies --laps); it must be writable")
                          ->type_name("FILE");
    cl.gpx_opt = app.add_flag("--gpx", cl.gpx, "GPX 1.1 track instead of KML");
}

// How the run goes, the compression tool, and the files.
void add_run_options(CLI::App& app, CommandLine& cl) {
    cl.zip_opt = app.add_flag("--zip", cl.zip,
                              "Pack the files instead: .kml into .kmz (the .kml is deleted once the .kmz is "
                              "complete), anything else into .zip");
    cl.keep_going_opt = app.add_flag("--keep-going", cl.keep_going,
                                     "Report a file that fails and go on with the next; exit status 1 then");
    app.add_flag("--delete-without-fix", cl.delete_without_fix,
                 "Answer Yes when asked whether to delete a log without GPS fix");
    cl.talkers_opt = app.add_flag("--all-talkers", cl.all_talkers,
                                  "Read GGA and RMC sentences of every talker (GN, GL, GA, BD, ...), not only GP");
    app.add_flag("--open", cl.open, "Open each output with the system's default program for its type afterwards");
    cl.lean_opt = app.add_flag("--precise-lean", cl.precise_lean,
                               "The detail track's lean angle and G from speed and course too, as the other views "
                               "always take them");
    add_view_flag(app, cl, Builder::report);
    // Not marked as required, so that main can answer a missing file with its own short usage
    // text.
    app.add_option("FILE", cl.inputs, "Input files");
    app.set_version_flag("--version", std::string("plenvix-cli ") + settings::version, "Print the version and exit");
}

// Goes through the pointers in `cl`, so the three add functions must have run before. CLI11 makes
// an exclusion hold in both directions, and breaking one is a parse error, which ends the command
// with status 2.
void add_exclusions(CommandLine& cl) {
    // These flags only feed flags_choice, whose choice gives way to the text of --choice; given
    // together, they would be dropped silently.
    for (auto* o : {cl.alt_opt, cl.speed_opt, cl.accel_opt, cl.details_opt, cl.gpx_opt}) o->excludes(cl.choice_opt);
    // The compression tool ends at its first failure, as the Zip button's does.
    for (auto* o : {cl.choice_opt, cl.alt_opt, cl.speed_opt, cl.accel_opt, cl.details_opt, cl.gpx_opt,
                    cl.talkers_opt, cl.keep_going_opt, cl.lean_opt}) {
        cl.zip_opt->excludes(o);
    }
    for (std::size_t k = 0; k < std::size(views); ++k) {
        if (!cl.view_opts[k]) continue;
        // A view that is no calculation has no place in a choice string, so its flag may stand
        // beside --choice.
        if (views[k].calculation) cl.view_opts[k]->excludes(cl.choice_opt);
        cl.zip_opt->excludes(cl.view_opts[k]);
    }
    // Both fill the same fields: beside a track file, --lap-gate would replace its finish line and
    // --sector-gate would add to its sectors.
    cl.track_opt->excludes(cl.lap_gate_opt);
    cl.track_opt->excludes(cl.sector_gate_opt);
    // GPX replaces every KML calculation: these would be lost without a word.
    std::vector<CLI::Option*> lost = {cl.csv_opt, cl.lap_gate_opt, cl.sector_gate_opt, cl.track_opt, cl.laps_csv_opt};
    for (std::size_t k = 0; k < std::size(views); ++k) {
        if (cl.view_opts[k] && views[k].calculation) lost.push_back(cl.view_opts[k]);
    }
    for (auto* o : lost) {
        o->excludes(cl.gpx_opt);
        cl.zip_opt->excludes(o);
    }
}

// The settings of the reading, with the lines of the laps.
Reading reading_of(const CommandLine& cl) {
    Reading reading;
    reading.all_talkers = cl.all_talkers;
    reading.precise_lean = cl.precise_lean;
    try {
        if (cl.given(cl.track_opt)) {
            reading.laps = read_track_file(fs::u8path(cl.track_file));
            // Set after the assignment above, which replaces the whole of reading.laps.
            reading.laps.track_file = cl.track_file;
        }
        if (cl.given(cl.lap_gate_opt)) reading.laps.finish = parse_gate(cl.lap_gate);
        // The order on the command line is kept, as it stands for the order in which the lines are
        // ridden.
        for (const std::string& g : cl.sector_gates) reading.laps.sectors.push_back(parse_sector_gate(g));
    } catch (const Failure& e) {
        // add_exclusions keeps --track apart from the gates, so a look at --track alone tells
        // which option the failure belongs to.
        throw BadUsage{std::string("Error: ") + (cl.given(cl.track_opt) ? "--track" : "--lap-gate/--sector-gate") +
                       ": " + e.what()};
    }
    return reading;
}

// The flags tick what the window's boxes do; without any calculation, the
// window's initial choice. A CSV file implies its view.
ViewChoice flags_choice(const CommandLine& cl) {
    ViewChoice c;
    for (const View& v : views) {
        if (v.opt_in()) c.choose(v.builder, cl.view_flag(v.builder));
    }
    // Comes after the loop, which sets each opt-in view to its flag: done before it, the view
    // implied by the CSV file would be unticked again for want of --summary.
    if (cl.given(cl.csv_opt)) c.choose(Builder::summary);
    // Lines alone tick the laps only without --choice. With it the choice text decides, and
    // refusal turns down lines given to a choice without laps.
    if (cl.given(cl.laps_csv_opt) || (cl.lap_lines_given() && !cl.given(cl.choice_opt))) c.choose(Builder::laps);
    c.Hoehe = !cl.altitude.empty();
    c.Hoehe_Option = cl.altitude;
    c.Gesch = cl.speed;
    c.Besch = cl.accel;
    c.GPX = cl.gpx;
    // Reads the ticks made so far, so it has to follow them. With no flag at all it ticks the
    // details, and the next line gives them Speed_Speed, which is the default choice named in the
    // help.
    c.Details = cl.given(cl.details_opt) || !c.any_calculation();
    c.KML_Variant = cl.given(cl.details_opt) ? cl.details : "Speed_Speed";
    return c;
}

// What the run writes beside each log: its documents and, with the report,
// its page. A CSV table named like one would get its rows at the end of it.
FileList outputs_of_run(const FileList& paths, const std::vector<Calculation>& calcs, bool report) {
    FileList outputs = run_outputs(paths, calcs);
    if (report) {
        for (const std::string& p : paths) {
            const fs::path in = fs::u8path(p);
            // The paths in a FileList are UTF-8 text, hence u8path on the way in and u8string on
            // the way out. The page's name is made from the log's file name alone and then put
            // into the log's folder.
            outputs.push_back((in.parent_path() / report_name(in.filename().u8string())).u8string());
        }
    }
    return outputs;
}

// The row of each log's trip summary for --summary-csv, once the file is
// known to take them.
SummarySink summary_sink(const CommandLine& cl, const FileList& paths, const std::vector<Calculation>& calcs,
                         bool report) {
    if (!cl.given(cl.csv_opt)) return {};
    std::error_code ec;
    // Made full now: the run works in each log's folder.
    const fs::path csv = fs::absolute(fs::u8path(cl.summary_csv), ec);
    try {
        // Checked before the first log is converted, against the logs and the outputs still to
        // come, so that a table unfit to take the rows is refused while there is nothing to undo.
        summary_table(csv).check(paths, outputs_of_run(paths, calcs, report));
    } catch (const std::exception& e) {
        throw BadUsage{std::string("Error: --summary-csv: ") + e.what()};
    }
    // Holds its own copy of the path, as it is called after this function has returned. Each call
    // appends one row.
    return [csv](const std::string& base, const TripSummary& s) {
        summary_table(csv).append({summary_csv_values(base, s)});
    };
}

// The rows of each log's laps for --laps-csv, once the file is known to take them.
LapSink laps_sink(const CommandLine& cl, const FileList& paths, const std::vector<Calculation>& calcs,
                  bool report, const Reading& reading) {
    if (!cl.given(cl.laps_csv_opt)) return {};
    std::error_code ec;
    const fs::path csv = fs::absolute(fs::u8path(cl.laps_csv), ec);
    // Lines split a lap into one part more than their number: two sector lines make 3 sectors,
    // four make 5. Without any, the 3 stands for the equal parts that the first lap is split into.
    const std::size_t sectors = reading.laps.sectors.empty() ? 3 : reading.laps.sectors.size() + 1;
    try {
        FileList outputs = outputs_of_run(paths, calcs, report);
        // The summary table counts as an output here, so that --laps-csv is also checked against
        // the file of --summary-csv.
        if (cl.given(cl.csv_opt)) outputs.push_back(fs::absolute(fs::u8path(cl.summary_csv), ec).u8string());
        laps_table(csv, sectors).check(paths, outputs);
    } catch (const std::exception& e) {
        throw BadUsage{std::string("Error: --laps-csv: ") + e.what()};
    }
    return [csv, sectors](const std::string& base, const LapTable& t) {
        // The same number of sectors goes to the check above, the table and its rows, so that they
        // agree with each other.
        laps_table(csv, sectors).append(laps_csv_rows(base, t, sectors));
    };
}

// A run whose log was lost did not end as reported: that is a failure too.
int exit_status(bool ok, CliHost& host) {
    // To be called after the last log text: it flushes standard output, and a failure to write
    // anything later would not show in the status.
    if (!host.log_written()) {
        // log_written leaves the reason in errno, so no other call may come between it and this
        // line.
        std::fprintf(stderr, "Error: cannot write the log to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return ok ? 0 : 1;
}

// The conversion run over `paths` (full paths); throws BadUsage before
// anything is converted.
int convert(const CommandLine& cl, const FileList& paths, CliHost& host, Log& log) {
    // Whatever can throw BadUsage stands ahead of Files_uebernehmen: first the lines of the laps,
    // then the choice, then the two CSV files.
    const Reading reading = reading_of(cl);
    const ViewChoice chosen = flags_choice(cl);
    // --choice is passed on as typed. `chosen` is made in that case too, because the report is
    // read from it.
    const std::string choice = cl.given(cl.choice_opt) ? cl.choice : choice_string(chosen);
    const std::vector<Calculation> calcs = parse_choice(choice);
    // Works on the parsed calculations, so a choice typed by hand and one built from flags go
    // through the same test.
    const std::string why = refusal(calcs, cl.given(cl.csv_opt), cl.given(cl.laps_csv_opt) || cl.lap_lines_given());
    if (!why.empty()) throw BadUsage{why};
    std::fputs(unknown_names_warning(calcs).c_str(), stderr);
    // Taken from the flags and not from the choice text, so --report works beside --choice as
    // well.
    const bool report = chosen.chosen(Builder::report);
    const SummarySink to_csv = summary_sink(cl, paths, calcs, report);
    const LapSink laps_to_csv = laps_sink(cl, paths, calcs, report, reading);

    FileList files;
    Files_uebernehmen(files, paths, log);
    KeepGoing failed;
    Outputs written;
    // Without --keep-going the run gets null in place of the list for failures, and ends at the
    // first one.
    const bool ok = KML_Erstellen(choice, files, log, reading, to_csv, cl.keep_going ? &failed : nullptr, &written,
                                  laps_to_csv, report);
    // Done whether or not the run was ok, so outputs finished before a failure are opened too. It
    // can write to the log, hence exit_status comes last.
    if (cl.open) open_outputs(written, log);
    return exit_status(ok, host);
}

// The compression tool over `paths`.
int compress(const CommandLine& cl, const FileList& paths, CliHost& host, Log& log) {
    Outputs written;
    const bool ok = Files_for_kml2kmz(paths, log, &written);
    if (cl.open) open_outputs(written, log);
    return exit_status(ok, host);
}

}  // namespace

// An interrupt ends the command wherever it stands (see below).
int main(int argc, char** argv) try {
    // Ahead of the parser, which may print the help with its umlauts in UTF-8.
    use_utf8_console();
    std::vector<std::string> args = program_arguments(argc, argv);
    // Pointers into the strings of `args`: the vector must neither grow nor change while the
    // parser uses them.
    std::vector<char*> arg_pointers;
    for (std::string& a : args) arg_pointers.push_back(a.data());
    CLI::App app(std::string(kDescription) + local_zone_source + ".\n", "plenvix-cli");
    app.footer(calculations_list() + kFooter);
    // The options of `app` keep references into `cl`, and `cl` keeps pointers to those options, so
    // both stay in main for the whole command.
    CommandLine cl;
    add_kml_options(app, cl);
    add_view_options(app, cl);
    add_run_options(app, cl);
    add_exclusions(cl);
    try {
        app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too. app.exit prints the text that
        // belongs to the exception and gives 0 for these two; its various codes for real errors
        // all become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Tested only after parsing, so that --help and --version work without a file.
    if (cl.inputs.empty()) {
        std::fprintf(stderr, "Error: no file given\n%s", kUsage);
        return 2;
    }

    // From here on Ctrl-C stops the command at its next safe point, which
    // removes what it left unfinished and says so in the log.
    catch_interrupts();
    CliHost host(cl.delete_without_fix);
    Log log(host);
    FileList paths;
    std::error_code ec;
    // Relative names are resolved against the folder the command was started in, before the run
    // works in the folders of the logs.
    for (const std::string& in : cl.inputs) paths.push_back(fs::absolute(fs::u8path(in), ec).u8string());
    if (cl.zip) return compress(cl, paths, host, log);
    try {
        // Interrupted is not caught here and passes on to the handler of main itself.
        return convert(cl, paths, host, log);
    } catch (const BadUsage& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return 2;
    }
} catch (const Interrupted&) {
    // The log's last line is written (each line goes out at once).
    interrupt_handled();
    // In this handler the objects of main's body are already destroyed, so neither `host` nor
    // `log` can be used any more.
    return interrupted_status;
}
