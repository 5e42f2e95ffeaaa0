// The car list's side of the price ranking, as the hub reaches it: a row
// is rated once by its listing id, and only the custom-drawn list knows ids.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"
#include "qordatalist_fmx.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TQORDataList> CarList(TViewMode AMode)
{
    auto list = std::make_unique<TQORDataList>();
    list->SetDataMode(dmCars);
    list->SetViewMode(AMode);
    list->resize(600, 400);
    for (int i = 1; i <= 3; ++i) {
        auto car = std::make_unique<TKFZDataEntry>();
        car->ID = i;
        car->RankedID = 100 + i;
        car->IntID = QStringLiteral("car%1").arg(i);
        car->Costs = 10000;
        list->AddDataEntry(std::move(car), dmCars, true);
    }
    return list;
}

double RankedCosts(TQORDataList& AList, const QString& AIntID)
{
    return AList.Items().Row(AList.GetNodeByIntID(AIntID))->fCarsData->RankedCosts();
}

TEST(HubListRanking, ARowIsRatedOnceByItsListingID)
{
    auto list = CarList(vmQOR);
    TMainHubList hub(*list, pdltCarsPKW, {});
    hub.UpdatePriceRanking(102, QStringLiteral("12500,5"));
    EXPECT_DOUBLE_EQ(RankedCosts(*list, QStringLiteral("car2")), 12500.5);
    EXPECT_FALSE(list->VehicleHash()->contains(102));
    hub.UpdatePriceRanking(102, QStringLiteral("9000"));
    EXPECT_DOUBLE_EQ(RankedCosts(*list, QStringLiteral("car2")), 12500.5) << "the second answer finds no id";

    // A price the row cannot read still uses up its id.
    hub.UpdatePriceRanking(103, QStringLiteral("12500.5"));
    EXPECT_DOUBLE_EQ(RankedCosts(*list, QStringLiteral("car3")), 0);
    EXPECT_FALSE(list->VehicleHash()->contains(103));
    hub.UpdatePriceRanking(999, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(RankedCosts(*list, QStringLiteral("car1")), 0);
}

TEST(HubListRanking, TheNativeTableRatesNoRow)
{
    auto list = CarList(vmQORTable);
    TMainHubList hub(*list, pdltCarsPKW, {});
    hub.UpdatePriceRanking(101, QStringLiteral("12500"));
    EXPECT_DOUBLE_EQ(RankedCosts(*list, QStringLiteral("car1")), 0);
}

}  // namespace
