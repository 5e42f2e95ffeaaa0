/*
 * Checks that vehicles and parking places are counted apart, that a class without a key is
 * ignored, and that a count stops at zero: 3 less 5 leaves 0, so the total falls from 5 to 2.
 */
#include "QOR.OSX.Data.VehicleCounterMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(VehicleCounterMenu, CountsPerClassAndNeverBelowZero)
{
    TVehicleCounterMenu counters;
    EXPECT_EQ(counters.VehiclesCount.size(), 8);
    EXPECT_FALSE(counters.VehiclesCount.contains(seFennimo));

    counters.IncV(sePKW, 3);
    counters.IncV(seBike, 2);
    counters.IncV(seFennimo, 1);  // no key: ignored
    EXPECT_EQ(counters.VehiclesCountAll(), 5);
    EXPECT_FALSE(counters.VehiclesCount.contains(seFennimo));

    counters.DecV(sePKW, 5);
    EXPECT_EQ(counters.VehiclesCount.value(sePKW), 0);
    EXPECT_EQ(counters.VehiclesCountAll(), 2);

    counters.IncP(seCamper, 4);
    counters.DecP(seCamper, 1);
    EXPECT_EQ(counters.ParkingPlaceCountAll(), 3);
    EXPECT_EQ(counters.VehiclesCountAll(), 2);  // the two sets are apart
}

}  // namespace
