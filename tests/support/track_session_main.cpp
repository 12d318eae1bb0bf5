// track-session [--day] [HZ] OUT: writes the simulated track day session of
// the lap tests as a log (with receiver noise, times to the millisecond),
// for pictures and trying by hand; with --day, the lap tests' day of six
// such sessions with the logger off for an hour between them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/track_session.h"

int main(int argc, char** argv) {
    const bool day = argc > 1 && std::strcmp(argv[1], "--day") == 0;
    if (day) {
        --argc;
        ++argv;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: track-session [--day] [HZ] OUT\n");
        return 2;
    }
    plenvix::test::SessionOptions options;
    if (argc == 3) options.hz = std::atoi(argv[1]);
    if (options.hz != 1 && options.hz != 8 && options.hz != 10 && options.hz != 20 && options.hz != 25) {
        std::fprintf(stderr, "track-session: HZ is 1, 8, 10, 20 or 25\n");
        return 2;
    }
    std::vector<plenvix::test::TrackSession> sessions;
    if (day) {
        options.pit_start = options.pit_end = true;
        for (std::uint64_t k = 0; k < 6; ++k) {
            options.seed = 11 + k;
            sessions.push_back(plenvix::test::simulate_session(options));
        }
        plenvix::test::write_file(argv[argc - 1], plenvix::test::day_log(sessions));
    } else {
        sessions.push_back(plenvix::test::simulate_session(options));
        plenvix::test::write_file(argv[argc - 1], sessions[0].log());
    }
    const plenvix::test::TrackSession& session = sessions[0];
    std::printf("--lap-gate %.6f,%.6f,%.0f\n", session.finish.north, session.finish.east, session.finish.bearing);
    for (const auto& g : session.fast_sectors) std::printf("--sector-gate %.6f,%.6f,%.0f\n", g.north, g.east, g.bearing);
    return 0;
}
