// synth-log: writes a synthetic NMEA ride log (GGA and RMC per fix).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "synth_log.h"

using namespace plenvix::synth;

// Returns 0 on success, 1 if the log can't be written and 2 for a bad start time; command line
// errors leave with CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app("Writes a synthetic NMEA-0183 log of a ride: GP-talker GGA then RMC per fix, with\n"
                 "straights, curves, speed changes, stops of about two minutes and changes of altitude.\n"
                 "The same options and seed always give the same bytes.",
                 "synth-log");
    // The options below bind to these fields, so one that isn't given keeps its default from
    // LogOptions or RideStart.
    LogOptions o;
    // Held as text because parse_utc has to read it after the command line is parsed.
    std::string start = "2026-06-14T09:58:30";
    std::string output;
    app.add_option("--duration", o.duration_s, "Length of the ride in seconds (default 600)");
    app.add_option("--rate", o.rate_hz, "Fixes per second: 1 or 10 (default 1)")->check(CLI::IsMember({1, 10}));
    app.add_option("--start", start, "UTC start, YYYY-MM-DDTHH:MM:SS (default 2026-06-14T09:58:30)");
    app.add_option("--seed", o.seed, "Seed of the ride (default 1)");
    app.add_option("--first-stop", o.ride.first_stop_s, "Seconds before the first stop (default 1800)");
    app.add_option("--stop-every", o.ride.stop_every_s, "Seconds of riding between stops (default 1800)");
    app.add_option("--stop-length", o.ride.stop_length_s, "Seconds standing at each stop (default: 100 to 160)");
    app.add_option("--lat", o.ride.latitude, "Start latitude, degrees");
    app.add_option("--lon", o.ride.longitude, "Start longitude, degrees");
    app.add_option("-o,--output", output, "Output file (default: standard output)");
    app.footer("\nExample: synth-log --duration 480 --first-stop 190 -o ride.nmea");
    // This macro returns from main on a parse error and also after --help, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    auto utc = parse_utc(start);
    if (!utc) {
        std::fprintf(stderr, "synth-log: bad --start '%s' (want YYYY-MM-DDTHH:MM:SS)\n", start.c_str());
        return 2;
    }
    o.start_utc = *utc;
    try {
        // Without a file name the log goes to standard output, which is why messages go to stderr:
        // they must not mix with the sentences.
        if (output.empty()) {
            write_log(stdout, o);
        } else {
            write_log(std::filesystem::path(output), o);
        }
    } catch (const std::exception& e) {
        // Reached for a refused duration as well as for a file error, since write_log throws for
        // both.
        std::fprintf(stderr, "synth-log: %s\n", e.what());
        return 1;
    }
    return 0;
}
