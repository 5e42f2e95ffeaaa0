#include "QOR.Data.Convert.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TCase {
    const char* Name;
    std::function<QString(const TIConvertHandling&, const QString&)> Convert;
    const char* Input;
    const char* Expected;
};

const TCase Cases[] = {
    {"fuel", &TIConvertHandling::ConvertFuel, "1", "Benzin"},
    {"fuel ethanol", &TIConvertHandling::ConvertFuel, "4", "Ethanol"},
    {"fuel none", &TIConvertHandling::ConvertFuel, "0", "-"},
    {"fuel unknown", &TIConvertHandling::ConvertFuel, "9", ""},
    {"fuel empty", &TIConvertHandling::ConvertFuel, "", ""},
    {"fuel leading zero", &TIConvertHandling::ConvertFuel, "01", ""},
    {"fuel blank", &TIConvertHandling::ConvertFuel, " 1", ""},
    {"colour white", &TIConvertHandling::ConvertBodyColor, "12", "Weiß"},
    {"colour unknown", &TIConvertHandling::ConvertBodyColor, "14", ""},
    {"body mobile", [](const TIConvertHandling& c, const QString& v) { return c.ConvertBodyType(v, true); }, "3", "Sportwagen/Coupé"},
    {"body other", [](const TIConvertHandling& c, const QString& v) { return c.ConvertBodyType(v, false); }, "3", "Sportwagen/Coupé"},
    {"body van", [](const TIConvertHandling& c, const QString& v) { return c.ConvertBodyType(v, false); }, "7", "Van/Kleinbus"},
    {"van 7", &TIConvertHandling::ConvertBodyTypeTruckSmall, "7", "Dreiseitenkipper"},
    {"van 31", &TIConvertHandling::ConvertBodyTypeTruckSmall, "31", "Wechselfahrgestell"},
    {"van 32", &TIConvertHandling::ConvertBodyTypeTruckSmall, "32", ""},
    {"truck 7", &TIConvertHandling::ConvertBodyTypeTruckBig, "7", "Betonmischer"},
    {"truck 29", &TIConvertHandling::ConvertBodyTypeTruckBig, "29", "Wechselfahrgestell"},
    {"truck 30", &TIConvertHandling::ConvertBodyTypeTruckBig, "30", ""},
    {"truck none", &TIConvertHandling::ConvertBodyTypeTruckBig, "0", "-"},
    {"tractor 4", &TIConvertHandling::ConvertBodyTypeTractor, "4", "Standard-SZM"},
    {"tractor 1", &TIConvertHandling::ConvertBodyTypeTractor, "1", "Andere Sattelzugmaschinen"},
    {"gear manual", &TIConvertHandling::ConvertGearingType, "2", "Schaltgetriebe"},
    {"gear automatic", &TIConvertHandling::ConvertGearingType, "1", "Automatik"},
    {"gear none", &TIConvertHandling::ConvertGearingType, "0", "-"},
    {"gear empty", &TIConvertHandling::ConvertGearingType, "", "-"},
    {"cab long", &TIConvertHandling::ConvertDrivingCab, "1", "Fernverkehr"},
    {"cab short", &TIConvertHandling::ConvertDrivingCab, "2", "Nahverkehr"},
    {"cab unknown", &TIConvertHandling::ConvertDrivingCab, "3", "-"},
};

TEST(Convert, BuiltInCodeTables)
{
    const TIConvertHandling c;
    for (const TCase& t : Cases)
        EXPECT_EQ(t.Convert(c, QString::fromUtf8(t.Input)), QString::fromUtf8(t.Expected)) << t.Name;
}

} // namespace
