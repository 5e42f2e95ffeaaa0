// The figures line of the offer notifications: the power with its unit,
// the way the lists label it.

#include "QOR.Defines.Data.Bike.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Data.Tumbril.h"
#include "QOR.Hub.Alerts.h"

#include <gtest/gtest.h>

namespace {

// Hands offers with set figures to the static text functions of THubAlerts and compares the whole
// strings or a part of them. The first test takes the power text alone, the second the messages
// built around it, so a change to the power text shows in both. Nothing is shared between the
// tests.
TEST(AlertText, PowerCarriesItsUnit)
{
    struct TCase {
        const char* Power;
        const char* Shown;
    };
    // A bare figure gets its kW before the bracket or at its end, a unit already there stays in
    // its own spelling, and without a figure none is added.
    for (const TCase c : {TCase{"110 (150 PS)", "110 kW (150 PS)"}, TCase{"81,5 (0 PS)", "81,5 kW (0 PS)"},
                          TCase{"110", "110 kW"}, TCase{"96 kw (110 PS)", "96 kw (110 PS)"},
                          TCase{"75 kW (102 PS)", "75 kW (102 PS)"}, TCase{" (0 PS)", " (0 PS)"}, TCase{"", ""}})
        EXPECT_EQ(THubAlerts::AlertPowerText(QString::fromUtf8(c.Power)), QString::fromUtf8(c.Shown)) << c.Power;
}

TEST(AlertText, FiguresOfNewAndParkedOffers)
{
    TKFZDataEntry car;
    car.CarLabel = QStringLiteral("VW Golf");
    car.ConstructionYear = QStringLiteral("03/2018");
    car.Kilometer = QStringLiteral("45.000 km");
    car.Power = QStringLiteral("110 (150 PS)");
    car.Costs = 12500;
    car.OldCosts = 13000;
    // The price gets a dot between the thousands: 12500 becomes 12.500.
    EXPECT_EQ(THubAlerts::AlertText(car), "VW Golf\n03/2018, 45.000 km, 110 kW (150 PS)\nPreis: 12.500 EUR");
    EXPECT_EQ(THubAlerts::AlertParkingText(car, 2),
              "*Aktualisiert*: VW Golf\n03/2018, 45.000 km, 110 kW (150 PS)\nNeuer Preis: 12.500 EUR (13.000 EUR)");
    TBikeDataEntry bike;
    bike.Power = QStringLiteral("35 (48 PS)");
    EXPECT_TRUE(THubAlerts::AlertText(bike).contains(QStringLiteral(", 35 kW (48 PS)\n")));
    // A trailer has no power: the figure stays empty.
    TTumbrilDataEntry trailer;
    trailer.ConstructionYear = QStringLiteral("2019");
    EXPECT_TRUE(THubAlerts::AlertText(trailer).contains(QStringLiteral("\n2019, , \n")));
}

}  // namespace
