#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "nmea/geometry.h"

using namespace plenvix;

TEST(Entfernung, OneDegreeOfLatitude) {
    auto d = Entfernung(48.0, 16.0, 49.0, 16.0);
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d, 111.19494, 0.000005);
    auto back = Entfernung(49.0, 16.0, 48.0, 16.0);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, *d, 1e-9);
}

// A position and itself: the cosine rounds to exactly 1, above it (a
// failure) or one or two units below (a tenth of a metre), by latitude.
TEST(Entfernung, PositionToItselfGivesCoarseStepsOrFailsNeverNaN) {
    int zero = 0, failed = 0, one_step = 0, two_steps = 0;
    for (int k = 0; k < 9000; ++k) {
        double lat = k / 100.0;
        auto d = Entfernung(lat, 16.39, lat, 16.39);
        if (!d) {
            ++failed;
            continue;
        }
        ASSERT_FALSE(std::isnan(*d)) << lat;
        if (*d == 0) {
            ++zero;
        } else if (std::fabs(*d - 0.0000949) < 0.0000005) {
            ++one_step;
        } else if (std::fabs(*d - 0.000134) < 0.0000005) {
            ++two_steps;
        } else {
            ADD_FAILURE() << "latitude " << lat << " gives " << *d;
        }
    }
    EXPECT_GT(zero, 0);
    EXPECT_GT(failed, 0);
    EXPECT_GT(one_step, 0);
    EXPECT_GT(two_steps, 0);
}

TEST(Entfernung, UnusableCoordinatesFail) {
    EXPECT_FALSE(Entfernung(NAN, 16.0, 48.0, 16.0));
    EXPECT_FALSE(Entfernung(48.0, INFINITY, 48.0, 16.0));
}

TEST(KoordinatenToMeter, PlacesOlderAndNewerFixAroundTheMiddleOne) {
    // last2 south-west of last1, last0 north-east of it.
    Position last2{47.999, 15.999}, last1{48.0, 16.0}, last0{48.001, 16.002};
    auto m = Koordinaten_to_Meter(last0, last1, last2);
    ASSERT_TRUE(m);
    const auto& v = *m;
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 0.0);
    EXPECT_LT(v[0], 0);  // last2 lies west
    EXPECT_LT(v[1], 0);  // and south
    EXPECT_GT(v[4], 0);  // last0 east
    EXPECT_GT(v[5], 0);  // and north
    EXPECT_NEAR(v[1], -111.19494, 0.001);
    EXPECT_NEAR(v[5], 111.19494, 0.001);
    // The east offsets are measured along each fix's own latitude.
    EXPECT_NEAR(v[0], -*Entfernung(48.0, 16.0, 48.0, 15.999) * 1000, 1e-9);
    EXPECT_NEAR(v[4], *Entfernung(48.001, 16.002, 48.001, 16.0) * 1000, 1e-9);
}

TEST(KoordinatenToMeter, FailsWhenAnyOffsetFails) {
    // Find a latitude whose distance to itself fails; a fix due north of
    // another there needs exactly that distance for its east offset.
    double lat = -1;
    for (int k = 0; k < 9000 && lat < 0; ++k) {
        if (!Entfernung(k / 100.0, 16.0, k / 100.0, 16.0)) lat = k / 100.0;
    }
    ASSERT_GE(lat, 0);
    EXPECT_FALSE(Koordinaten_to_Meter({lat, 16.0}, {lat - 0.001, 16.0}, {lat - 0.002, 15.999}));
}

TEST(Radius, CircleThroughThreePoints) {
    auto r = Radius(0, 3, 15, 15, 3, 0);
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, 9.664, 0.0005);
    auto swapped = Radius(3, 0, 15, 15, 0, 3);
    ASSERT_TRUE(swapped);
    EXPECT_NEAR(*swapped, *r, 1e-9);
}

TEST(Radius, EveryDivisionByZeroFails) {
    EXPECT_FALSE(Radius(0, 3, 0, 15, 3, 0));     // x2 == x1
    EXPECT_FALSE(Radius(0, 3, 15, 15, 15, 0));   // x3 == x2: vertical second chord
    EXPECT_FALSE(Radius(0, 3, 15, 3, 20, 0));    // horizontal first chord
    EXPECT_FALSE(Radius(0, 3, 15, 15, 20, 15));  // horizontal second chord
    EXPECT_FALSE(Radius(0, 0, 1, 1, 2, 2));      // equal slopes: in line
}

TEST(Radius, NearlyInLineGivesALargeRadius) {
    auto r = Radius(-10, -10, 0, 0, 10, 10.001);
    ASSERT_TRUE(r);
    EXPECT_GT(*r, 100000);
    EXPECT_TRUE(std::isfinite(*r));
}

namespace {
// The placing written out with one distance call per offset, each of them
// working out its own sines and cosines.
std::optional<std::array<double, 6>> placing_by_four_distances(const Position& l0, const Position& l1,
                                                               const Position& l2) {
    auto y1 = Entfernung(l0.north, l0.east, l1.north, l0.east);
    auto x1 = Entfernung(l0.north, l0.east, l0.north, l1.east);
    auto y2 = Entfernung(l1.north, l1.east, l2.north, l1.east);
    auto x2 = Entfernung(l1.north, l1.east, l1.north, l2.east);
    if (!y1 || !x1 || !y2 || !x2) return std::nullopt;
    return std::array<double, 6>{l1.east > l2.east ? -*x2 * 1000 : *x2 * 1000,
                                 l1.north > l2.north ? -*y2 * 1000 : *y2 * 1000,
                                 0.0,
                                 0.0,
                                 l1.east > l0.east ? -*x1 * 1000 : *x1 * 1000,
                                 l1.north > l0.north ? -*y1 * 1000 : *y1 * 1000};
}
}  // namespace

TEST(FixAngles, GiveTheSameBitsAsTheDistanceFromDegrees) {
    // Steps of centimetres to kilometres, standing still, and both hemispheres.
    std::mt19937_64 rnd(3);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-179, 179), step(-0.01, 0.01);
    int differences = 0;
    for (int k = 0; k < 100000; ++k) {
        Position l2{lat(rnd), lon(rnd)};
        const double scale = k % 4 == 0 ? 0.0 : std::pow(10.0, -static_cast<double>(k % 5));
        Position l1{l2.north + step(rnd) * scale, l2.east + step(rnd) * scale};
        Position l0{l1.north + step(rnd) * scale, k % 7 == 0 ? l1.east : l1.east + step(rnd) * scale};
        const FixAngles a0(l0), a1(l1), a2(l2);
        auto d = Entfernung(a0, a1);
        auto expected_d = Entfernung(l0.north, l0.east, l1.north, l1.east);
        auto m = Koordinaten_to_Meter(a0, a1, a2);
        auto expected_m = placing_by_four_distances(l0, l1, l2);
        if ((d != expected_d || m != expected_m) && ++differences <= 5) ADD_FAILURE() << l0.north << " " << l0.east;
    }
    EXPECT_EQ(differences, 0);
    Position nan_east{48.0, NAN};
    EXPECT_FALSE(Entfernung(FixAngles(nan_east), FixAngles(Position{48.0, 16.0})));
    EXPECT_FALSE(Koordinaten_to_Meter(FixAngles(nan_east), FixAngles(nan_east), FixAngles(nan_east)));
}
