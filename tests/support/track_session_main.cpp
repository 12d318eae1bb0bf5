// track-session [--day] [HZ] OUT: writes the simulated track day session of
// the lap tests as a log (with receiver noise, times to the millisecond), for
// pictures and trying by hand; with --day a day of six such sessions, each
// from a pit box to a pit box, with an hour standing in the paddock between.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/track_session.h"

namespace {

// Six sessions of their own pace in one log, the receiver standing (and
// wandering a little) for an hour between them.
std::string day_log(int hz, plenvix::test::TrackSession& first) {
    std::vector<plenvix::test::RideFix> fixes;
    double offset = 0;
    for (std::uint64_t k = 0; k < 6; ++k) {
        plenvix::test::SessionOptions options;
        options.hz = hz;
        options.seed = 11 + k;
        options.pit_start = options.pit_end = true;
        plenvix::test::TrackSession s = plenvix::test::simulate_session(options);
        for (plenvix::test::RideFix f : s.fixes) {
            f.t += offset;
            fixes.push_back(f);
        }
        if (k == 0) first = s;
        if (k == 5) break;
        const plenvix::test::RideFix end = fixes.back();
        double t = end.t + 1.0 / hz;
        for (; t < end.t + 3600; t += 1.0 / hz) {
            plenvix::test::RideFix f = end;
            f.t = t;
            f.y = end.y - 1.5 * std::sin(2 * 3.14159265 * (t - end.t) / 50);
            f.kmh = 0.3;
            fixes.push_back(f);
        }
        offset = t;
    }
    return plenvix::test::ride_log(fixes, first.north0, first.east0, first.format);
}

}  // namespace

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
    plenvix::test::TrackSession session;
    if (day) {
        plenvix::test::write_file(argv[argc - 1], day_log(options.hz, session));
    } else {
        session = plenvix::test::simulate_session(options);
        plenvix::test::write_file(argv[argc - 1], session.log());
    }
    std::printf("--lap-gate %.6f,%.6f,%.0f\n", session.finish.north, session.finish.east, session.finish.bearing);
    for (const auto& g : session.fast_sectors) std::printf("--sector-gate %.6f,%.6f,%.0f\n", g.north, g.east, g.bearing);
    return 0;
}
