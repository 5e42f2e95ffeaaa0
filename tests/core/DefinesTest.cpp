/*
 * Pins the numbers, names and defaults that other code may rely on from the shared definitions.
 * The tests are independent, except that the wait-call test swaps the clock used through
 * qor::SetClock and must clear it before it ends.
 */
#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.h"
#include "QOR.Platform.Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Defines, FeedClassNumbersFollowTheClassOrder)
{
    EXPECT_EQ(FeedClassNumber(sePKW), 1);
    EXPECT_EQ(FeedClassNumber(seTruckBig), 4);
    EXPECT_EQ(FeedClassNumber(seBike), 8);
    EXPECT_EQ(VehicleClasses.back(), seBike);
    // The offset of 8 equals the feed number of seBike, the last class, so adding a class means
    // rechecking it and the 16 below.
    EXPECT_EQ(int(pdltParkingPKW), int(sePKW) + 8);
    EXPECT_EQ(int(pdltUnknown), 16);
}

TEST(Defines, VehicleTypeNames)
{
    EXPECT_EQ(GetVehicleTypeName(0), QStringLiteral("PKW"));
    EXPECT_EQ(GetVehicleTypeName(1), QStringLiteral("Anhänger"));
    EXPECT_EQ(GetVehicleTypeName(5), QStringLiteral("SZM"));
    EXPECT_EQ(GetVehicleTypeName(8), QStringLiteral("Fennimo"));
    // Index 8 is the last one named here; 9 and 255 give an empty string.
    EXPECT_EQ(GetVehicleTypeName(9), QString());
    EXPECT_EQ(GetVehicleTypeName(255), QString());
}

TEST(Defines, WaitForCallInitAndReset)
{
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // Must precede Init, which stamps the entry with the current time; a fixed 10:00 makes exact
    // comparison possible.
    qor::SetClock(clock);
    TWaitForCall wait;
    TDataEntry entry;
    entry.IntID = QStringLiteral("42-7");
    wait.Init(entry, 3);
    EXPECT_EQ(wait.FIntID, QStringLiteral("42-7"));
    EXPECT_EQ(wait.FVType, 3);
    EXPECT_EQ(wait.FTimeStamp, qor::EncodeDateTime(2024, 5, 1, 10));
    wait.Reset();
    EXPECT_TRUE(wait.FIntID.isEmpty());
    EXPECT_EQ(wait.FVType, 0);
    EXPECT_EQ(wait.FTimeStamp, 0);
    qor::SetClock(nullptr);
}

TEST(Defines, FixedFormatSettings)
{
    // Only the decimal mark differs; neither format groups the thousands.
    EXPECT_EQ(qor::FloatToStr(1234.5, GermanFormatSettings), QStringLiteral("1234,5"));
    EXPECT_EQ(qor::FloatToStr(1234.5, EnglishFormatSettings), QStringLiteral("1234.5"));
}

TEST(Defines, MarketplaceSetHoldsCodesUpTo103)
{
    TSEMarketplaces set{1, 10, 100, 103};
    EXPECT_TRUE(set.Contains(1));
    EXPECT_TRUE(set.Contains(103));
    EXPECT_FALSE(set.Contains(2));
    set.Include(200);  // outside the set's range: ignored
    EXPECT_FALSE(set.Contains(200));
    set.Exclude(1);
    EXPECT_FALSE(set.Contains(1));
    // 10, 100 and 103 remain after 1 is removed.
    EXPECT_FALSE(set.IsEmpty());
    EXPECT_TRUE(TSEMarketplaces().IsEmpty());
}

}  // namespace
