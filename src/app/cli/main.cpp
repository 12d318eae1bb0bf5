// plenvix-cli: the window's conversion run (or its compression tool) from the
// command line, for scripts, batches and tests.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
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

const char* const kDescription =
    "Converts NMEA-0183 logs (GGA and RMC sentences) into KML for Google Earth or into GPX 1.1,\n"
    "exactly as the window's Start button does. Every output is written beside its log; a KML\n"
    "document of 501 KiB (513,024 bytes) or more is packed into a KMZ archive, which replaces it.\n"
    "The log text goes to standard output, error reports and warnings to standard error. Local\n"
    "times follow ";

const char* const kFooter =
    "\nCalculations (joined by ':' in CHOICE; empty pieces are ignored):\n"
    "  Hoehe_Boden, Hoehe_relativ, Hoehe_absolut   altitude track\n"
    "  Speed_relativ                               speed curtain\n"
    "  Beschleunigung                              acceleration curtains\n"
    "  Details_Speed_Speed, Details_Speed_G-Force,\n"
    "  Details_Hoehe_Speed, Details_Hoehe_G-Force  detail track\n"
    "  Statistik                                   trip summary: in the log, as a placemark, in a CSV\n"
    "  Profil                                      profile track (gx:Track) with speed, lean, G, HDOP\n"
    "  Runden                                      laps and sectors: in the log, as tracks, in a CSV\n"
    "  GPX                                         GPX 1.1 track (alone)\n"
    "Without --choice and without the flags below, the choice is \":Details_Speed_Speed\".\n"
    "Any other name is converted as the window converts a typed one, with a warning; GPX with\n"
    "other calculations in one choice is refused.\n"
    "A log without GPS fix is kept and converted unless --delete-without-fix is given.\n"
    "\nBy default only the GPS talker's sentences count ($GPGGA, $GPRMC). --all-talkers reads the\n"
    "GGA and RMC sentences of every talker (GN, GL, GA, BD, ...) as the window's check box\n"
    "\"Alle Empf\xC3\xA4nger\" does: one GGA and one RMC per UTC time (GN first, else the first read),\n"
    "sentences with a wrong checksum dropped, RTK fixes (quality 4 and 5) counted as fixes; the\n"
    "log then says for each file what was read (\"Read: ...\").\n"
    "\n--precise-lean gives every fix of the detail track, Statistik and Profil a lean angle and G of\n"
    "its own, from the receiver's speed and the turn of its course over two seconds around the fix\n"
    "(or of its positions where the course field is empty), as the window's check box\n"
    "\"Schr\xC3\xA4glage aus Kurs\" does; Statistik then also gives the highest lean to either side.\n"
    "Without it the curve radius comes from three fixes at whole seconds.\n"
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

// A run whose log was lost did not end as reported: that is a failure too.
int exit_status(bool ok, CliHost& host) {
    if (!host.log_written()) {
        std::fprintf(stderr, "Error: cannot write the log to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace

// An interrupt ends the command wherever it stands (see below).
int main(int argc, char** argv) try {
    use_utf8_console();
    std::vector<std::string> args = program_arguments(argc, argv);
    std::vector<char*> arg_pointers;
    for (std::string& a : args) arg_pointers.push_back(a.data());
    CLI::App app(std::string(kDescription) + local_zone_source + ".\n", "plenvix-cli");
    app.footer(kFooter);

    std::string choice;
    std::string altitude;
    bool speed = false, accel = false, gpx = false, zip = false, delete_without_fix = false, all_talkers = false,
         precise_lean = false;
    bool summary = false, profile = false, keep_going = false, open = false, report = false;
    bool laps = false;
    std::string details, summary_csv, lap_gate, track_file, laps_csv;
    std::vector<std::string> sector_gates;
    std::vector<std::string> inputs;

    auto* choice_opt = app.add_option("--choice", choice, "The choice string, as the window builds it")
                           ->type_name("CHOICE");
    auto* alt_opt = app.add_option("--altitude", altitude, "Altitude track: Boden, relativ or absolut")
                        ->check(CLI::IsMember({"Boden", "relativ", "absolut"}));
    auto* speed_opt = app.add_flag("--speed", speed, "Speed curtain (Speed_relativ)");
    auto* accel_opt = app.add_flag("--accel", accel, "Acceleration curtains (Beschleunigung)");
    auto* details_opt = app.add_option("--details", details,
                                       "Detail track variant: Speed_Speed, Speed_G-Force, Hoehe_Speed, Hoehe_G-Force")
                            ->type_name("VARIANT");
    auto* summary_opt = app.add_flag("--summary", summary, "Trip summary (Statistik): log block and placemark");
    auto* csv_opt = app.add_option("--summary-csv", summary_csv,
                                   "Append each log's trip summary as a row to this CSV file (implies --summary);"
                                   " it must be writable")
                        ->type_name("FILE");
    auto* profile_opt = app.add_flag("--profile", profile, "Profile track (Profil) for Google Earth");
    auto* laps_opt = app.add_flag("--laps", laps, "Laps and sectors (Runden): log block, tracks, lap table");
    auto* lap_gate_opt = app.add_option("--lap-gate", lap_gate,
                                        "The start/finish line: its point and the direction of travel across it")
                             ->type_name("LAT,LON,BEARING");
    auto* sector_gate_opt = app.add_option("--sector-gate", sector_gates,
                                           "A sector line (repeatable, in the order they are ridden)")
                                ->type_name("LAT,LON,BEARING")
                                ->allow_extra_args(false);
    auto* track_opt = app.add_option("--track", track_file, "A track file of start/finish and sector lines")
                          ->type_name("FILE");
    auto* laps_csv_opt = app.add_option("--laps-csv", laps_csv,
                                        "Append each lap as a row to this CSV file (implies --laps); it must be writable")
                             ->type_name("FILE");
    auto* gpx_opt = app.add_flag("--gpx", gpx, "GPX 1.1 track instead of KML");
    auto* zip_opt = app.add_flag("--zip", zip,
                                 "Pack the files instead: .kml into .kmz (the .kml is deleted once the .kmz is "
                                 "complete), anything else into .zip");
    auto* keep_going_opt = app.add_flag("--keep-going", keep_going,
                                        "Report a file that fails and go on with the next; exit status 1 then");
    app.add_flag("--delete-without-fix", delete_without_fix,
                 "Answer Yes when asked whether to delete a log without GPS fix");
    auto* talkers_opt = app.add_flag("--all-talkers", all_talkers,
                                     "Read GGA and RMC sentences of every talker (GN, GL, GA, BD, ...), not only GP");
    app.add_flag("--open", open, "Open each output with the system's default program for its type afterwards");
    auto* lean_opt = app.add_flag("--precise-lean", precise_lean,
                                  "Lean angle and G at every fix from speed and course, at any logging rate");
    auto* report_opt = app.add_flag("--report", report,
                                    "Also write the ride report LOG_Bericht.html beside each log (a page for a browser)");
    app.add_option("FILE", inputs, "Input files");
    app.set_version_flag("--version", std::string("plenvix-cli ") + settings::version, "Print the version and exit");

    for (auto* o : {alt_opt, speed_opt, accel_opt, details_opt, gpx_opt}) o->excludes(choice_opt);
    // The compression tool ends at its first failure, as the Zip button's does.
    for (auto* o : {choice_opt, alt_opt, speed_opt, accel_opt, details_opt, gpx_opt, talkers_opt, keep_going_opt,
                    lean_opt, report_opt}) {
        zip_opt->excludes(o);
    }
    for (auto* o : {summary_opt, profile_opt, laps_opt}) o->excludes(choice_opt);
    track_opt->excludes(lap_gate_opt);
    track_opt->excludes(sector_gate_opt);
    // GPX replaces every KML calculation: these would be lost without a word.
    for (auto* o : {summary_opt, profile_opt, csv_opt, laps_opt, lap_gate_opt, sector_gate_opt, track_opt, laps_csv_opt}) {
        o->excludes(gpx_opt);
        zip_opt->excludes(o);
    }

    try {
        app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (inputs.empty()) {
        std::fprintf(stderr, "Error: no file given\n%s", kUsage);
        return 2;
    }

    // From here on Ctrl-C stops the command at its next safe point, which
    // removes what it left unfinished and says so in the log.
    catch_interrupts();
    CliHost host(delete_without_fix);
    Log log(host);
    std::vector<std::string> paths;
    std::error_code ec;
    for (const std::string& in : inputs) paths.push_back(fs::absolute(fs::u8path(in), ec).u8string());

    Outputs written;
    if (zip) {
        const bool ok = Files_for_kml2kmz(paths, log, &written);
        if (open) open_outputs(written, log);
        return exit_status(ok, host);
    }

    if (csv_opt->count()) summary = true;
    const bool lap_lines_given = lap_gate_opt->count() || sector_gate_opt->count() || track_opt->count();
    if (laps_csv_opt->count() || (lap_lines_given && !choice_opt->count())) laps = true;
    Reading reading;
    reading.all_talkers = all_talkers;
    reading.precise_lean = precise_lean;
    try {
        if (track_opt->count()) {
            reading.laps = read_track_file(fs::u8path(track_file));
            reading.laps.track_file = track_file;
        }
        if (lap_gate_opt->count()) reading.laps.finish = parse_gate(lap_gate);
        for (const std::string& g : sector_gates) reading.laps.sectors.push_back(parse_gate(g));
    } catch (const Failure& e) {
        std::fprintf(stderr, "Error: %s: %s\n", track_opt->count() ? "--track" : "--lap-gate/--sector-gate",
                     e.what());
        return 2;
    }
    if (!choice_opt->count()) {
        // The flags tick what the window's boxes do; without any, the
        // window's initial choice.
        KmlOptions o;
        o.Hoehe = !altitude.empty();
        o.Hoehe_Option = altitude;
        o.Gesch = speed;
        o.Besch = accel;
        const bool any = o.Hoehe || speed || accel || details_opt->count() || gpx || summary || profile || laps;
        o.Details = details_opt->count() || !any;
        o.KML_Variant = details_opt->count() ? details : "Speed_Speed";
        o.GPX = gpx;
        o.Statistik = summary;
        o.Profil = profile;
        o.Runden = laps;
        choice = choice_string(o);
    }
    const std::vector<Calculation> calcs = parse_choice(choice);
    if (const std::string why = refusal(calcs, csv_opt->count() > 0, laps_csv_opt->count() > 0 || lap_lines_given);
        !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    std::fputs(unknown_names_warning(calcs).c_str(), stderr);

    SummarySink to_csv;
    if (csv_opt->count()) {
        // Made full now: the run works in each log's folder.
        const fs::path csv = fs::absolute(fs::u8path(summary_csv), ec);
        try {
            std::vector<std::string> outputs = run_outputs(paths, calcs);
            if (report) {
                for (const std::string& p : paths) {
                    const fs::path in = fs::u8path(p);
                    outputs.push_back((in.parent_path() / report_name(in.filename().u8string())).u8string());
                }
            }
            summary_table(csv).check(paths, outputs);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Error: --summary-csv: %s\n", e.what());
            return 2;
        }
        to_csv = [csv](const std::string& base, const TripSummary& s) {
            summary_table(csv).append({summary_csv_values(base, s)});
        };
    }

    LapSink laps_to_csv;
    if (laps_csv_opt->count()) {
        const fs::path csv = fs::absolute(fs::u8path(laps_csv), ec);
        const std::size_t sectors = reading.laps.sectors.empty() ? 3 : reading.laps.sectors.size() + 1;
        try {
            FileList outputs = run_outputs(paths, calcs);
            if (csv_opt->count()) outputs.push_back(fs::absolute(fs::u8path(summary_csv), ec).u8string());
            laps_table(csv, sectors).check(paths, outputs);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Error: --laps-csv: %s\n", e.what());
            return 2;
        }
        laps_to_csv = [csv, sectors](const std::string& base, const LapTable& t) {
            laps_table(csv, sectors).append(laps_csv_rows(base, t, sectors));
        };
    }

    FileList files;
    Files_uebernehmen(files, paths, log);
    KeepGoing failed;
    const bool ok = KML_Erstellen(choice, files, log, reading, to_csv, keep_going ? &failed : nullptr, &written,
                                  laps_to_csv, report);
    if (open) open_outputs(written, log);
    return exit_status(ok, host);
} catch (const Interrupted&) {
    // The log's last line is written (each line goes out at once).
    interrupt_handled();
    return interrupted_status;
}
