// track-session [--day] [HZ] OUT: writes the simulated track day session of
// the lap tests as a log (with receiver noise, times to the millisecond), for
// pictures and trying by hand; with --day a day of six such sessions, each
// from a pit box to a pit box, with an hour between them in the paddock with
// the receiver standing there, its noise on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/track_session.h"

namespace {

std::string standing_day_log(const std::vector<plenvix::test::TrackSession>& sessions, int hz) {
    std::vector<plenvix::test::RideFix> day;
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        const double offset = day.empty() ? 0.0 : day.back().t + 1.0 / hz;
        for (plenvix::test::RideFix f : sessions[k].fixes) {
            f.t += offset;
            day.push_back(f);
        }
        if (k + 1 == sessions.size()) break;
        const std::vector<plenvix::test::RideFix> paddock =
            plenvix::test::standing_receiver(sessions[k], day.back().t + 1.0 / hz, 3600, hz, 100 + k);
        day.insert(day.end(), paddock.begin(), paddock.end());
    }
    const plenvix::test::TrackSession& first = sessions.front();
    return plenvix::test::ride_log(day, first.north0, first.east0, first.format);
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
    std::vector<plenvix::test::TrackSession> sessions;
    if (day) {
        options.pit_start = options.pit_end = true;
        for (std::uint64_t k = 0; k < 6; ++k) {
            options.seed = 11 + k;
            sessions.push_back(plenvix::test::simulate_session(options));
        }
        plenvix::test::write_file(argv[argc - 1], standing_day_log(sessions, options.hz));
    } else {
        sessions.push_back(plenvix::test::simulate_session(options));
        plenvix::test::write_file(argv[argc - 1], sessions[0].log());
    }
    const plenvix::test::TrackSession& session = sessions[0];
    std::printf("--lap-gate %.6f,%.6f,%.0f\n", session.finish.north, session.finish.east, session.finish.bearing);
    for (const auto& g : session.fast_sectors) std::printf("--sector-gate %.6f,%.6f,%.0f\n", g.north, g.east, g.bearing);
    return 0;
}
