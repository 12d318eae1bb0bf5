/*
 * Feeds one throttle a rising series of made-up times and checks each answer, so nothing sleeps.
 */
#include <gtest/gtest.h>

#include "app/gui/pump_throttle.h"

using namespace plenvix;
using namespace std::chrono_literals;

TEST(PumpThrottle, YieldsAtMostOnceEveryTwentyMilliseconds) {
    PumpThrottle t;
    PumpThrottle::Clock::time_point t0{};
    struct Step {
        std::chrono::milliseconds at;
        bool due;
    } steps[] = {{0ms, true}, {1ms, false}, {19ms, false}, {20ms, true}, {39ms, false}, {45ms, true}, {200ms, true}};
    // 39ms is refused, being 19ms after the yes at 20ms.
    for (const auto& s : steps) EXPECT_EQ(t.due(t0 + s.at), s.due) << s.at.count();
}
