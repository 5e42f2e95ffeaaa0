/*
 * Checks that the per-marketplace counters of TPlatformStatHandling keep a fixed order, ignore
 * codes and positions they do not hold, and give the same numbers by code, by position and as
 * text.
 */
#include "QOR.Statistics.Platforms.h"

#include <gtest/gtest.h>

namespace {

// Code 10 stands between 4 and 5: the text follows the positions of the counters, not the size of
// their codes.
const char* const NewSet = "1:0,2:0,3:0,4:0,10:0,5:0,6:0,11:0,12:0,13:0,14:0,15:0,16:0,17:0";

TEST(PlatformStatHandling, CountsPerMarketplace)
{
    TPlatformStatHandling stats;
    EXPECT_EQ(stats.AsString().toStdString(), NewSet);
    stats.UpdateStats(2, 1);
    stats.UpdateStats(2, 1);
    stats.UpdateStats(12, 1);
    // These codes have no counter, so the updates are dropped and GetStats answers -1. Counts may
    // be negative too, as -4 below.
    for (TMarketPlaces code : {100, 7, 0})
        stats.UpdateStats(code, 5);
    EXPECT_EQ(stats.GetStats(2), 2);
    EXPECT_EQ(stats.GetStats(12), 1);
    EXPECT_EQ(stats.GetStats(1), 0);
    for (TMarketPlaces code : {100, 7, 0})
        EXPECT_EQ(stats.GetStats(code), -1) << int(code);
    EXPECT_EQ(stats.AsString().toStdString(),
              "1:0,2:2,3:0,4:0,10:0,5:0,6:0,11:0,12:1,13:0,14:0,15:0,16:0,17:0");

    stats.UpdateStats(5, 3);
    stats.UpdateStats(6, -4);
    EXPECT_EQ(stats.GetStats(6), -4);
    stats.ResetMarketplace(5);
    EXPECT_EQ(stats.GetStats(5), 0);
    EXPECT_EQ(stats.GetStats(2), 2);
    stats.Reset();
    EXPECT_EQ(stats.AsString().toStdString(), NewSet);
}

TEST(PlatformStatHandling, ItemsByPosition)
{
    TPlatformStatHandling stats;
    ASSERT_NE(stats.GetItems(4), nullptr);
    EXPECT_EQ(stats.GetItems(4)->Marketplace(), 10);
    EXPECT_EQ(stats.GetItems(13)->Marketplace(), 17);
    EXPECT_EQ(stats.GetItems(14), nullptr);
    EXPECT_EQ(stats.GetItems(-1), nullptr);

    auto replacement = std::make_unique<TPlatformCounter>(TMarketPlaces(100));
    replacement->Count = 9;
    stats.SetItems(0, std::move(replacement));
    EXPECT_EQ(stats.GetStats(100), 9);
    EXPECT_EQ(stats.GetStats(1), -1);
    // Position 14 is one past the end. Neither this call nor the null one may change the list.
    stats.SetItems(14, std::make_unique<TPlatformCounter>(TMarketPlaces(1)));
    stats.SetItems(0, nullptr);
    EXPECT_EQ(stats.GetStats(1), -1);
    EXPECT_EQ(stats.GetItems(0)->Marketplace(), 100);
}

}  // namespace
