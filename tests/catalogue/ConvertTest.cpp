/*
 * Tests how vehicle codes become German texts, from the built-in tables of TIConvertHandling and
 * from the database behind TConvertHandling. A table of cases fixes the built-in results, and a
 * second test holds the database to them code by code. The two differ on unknown codes: the
 * built-in tables give an empty text or "-", while the database side hands the value back. The
 * last tests cover that fallback, including a database that is absent or has no tables.
 */
#include "QOR.Data.Convert.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// One row of the table test. Name only labels a failure, and the texts are decoded as UTF-8 when
// the row is used.
struct TCase {
    const char* Name;
    // std::function takes the converter object as first argument, so a pointer to a const member
    // fits directly. ConvertBodyType has a further bool parameter, so its rows wrap it in a
    // lambda.
    std::function<QString(const TIConvertHandling&, const QString&)> Convert;
    const char* Input;
    const char* Expected;
};

// Codes match as exact text: "01" and " 1" find nothing although both read as 1. Pairs such as van
// 31 and 32, or truck 29 and 30, mark the end of a table. The same code means different things in
// each class: 7 is Van/Kleinbus, Dreiseitenkipper or Betonmischer. Gear and cab give "-" where the
// others give an empty text, as for an empty gear or cab 3.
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

namespace {

// The conversion database gives stock search answers the same texts the
// feed parser's built-in tables give.
TEST(Convert, DatabaseAgreesWithBuiltInTables)
{
    TConvertHandling db;
    const TIConvertHandling builtIn;
    // Runs one past the last van code, 31, so unknown codes are compared too.
    for (int code = 0; code <= 32; ++code) {
        const QString v = QString::number(code);
        // An empty built-in text means the code is unknown, and then the database side must return
        // the code itself: for fuel 9 the built-in text is empty and "9" is expected.
        const auto same = [&v](const QString& AFromDB, const QString& ABuiltIn) {
            return AFromDB == (ABuiltIn.isEmpty() ? v : ABuiltIn);
        };
        EXPECT_TRUE(same(db.ConvertFuel(v), builtIn.ConvertFuel(v))) << code;
        EXPECT_TRUE(same(db.ConvertBodyColor(v), builtIn.ConvertBodyColor(v))) << code;
        EXPECT_TRUE(same(db.ConvertBodyType(v, true), builtIn.ConvertBodyType(v, true))) << code;
        EXPECT_TRUE(same(db.ConvertBuildTruckSmall(v), builtIn.ConvertBodyTypeTruckSmall(v))) << code;
        EXPECT_TRUE(same(db.ConvertBuildTruckBig(v), builtIn.ConvertBodyTypeTruckBig(v))) << code;
        EXPECT_TRUE(same(db.ConvertBuildTractor(v), builtIn.ConvertBodyTypeTractor(v))) << code;
        // The built-in cab table answers an unknown code with "-" and not with an empty text, so
        // the rule in same does not fit. Only codes 0 to 2 are compared, and directly.
        if (code <= 2) {
            EXPECT_EQ(db.ConvertGearingType(v), builtIn.ConvertGearingType(v)) << code;
            EXPECT_EQ(db.ConvertDrivingCab(v), builtIn.ConvertDrivingCab(v)) << code;
        }
    }
    // These two converters are checked against fixed texts, one example each.
    EXPECT_EQ(db.ConvertEmissionClass(QStringLiteral("6")), QStringLiteral("Euro 6"));
    EXPECT_EQ(db.ConvertUsageState(QStringLiteral("1")), QStringLiteral("Gebraucht"));
}

// A value with no row comes back as it was, be it empty, a number, a text that is already a colour
// name, or one with quotes in it.
TEST(Convert, UnknownValuesComeBackUnchanged)
{
    TConvertHandling db;
    for (const char* v : {"", "99", "Rot", "O'Neil", "1' OR '1'='1"})
        EXPECT_EQ(db.ConvertBodyColor(QString::fromUtf8(v)), QString::fromUtf8(v));
}

TEST(Convert, WithoutUsableDatabaseValuesPassThrough)
{
    QTemporaryDir dir;
    qortest::TScopedEnv resources("QOR_RESOURCES", dir.path());
    TConvertHandling missing;
    // The result is "1" and not "Benzin", so a missing database does not make the handling fall
    // back on the built-in tables.
    EXPECT_EQ(missing.ConvertFuel(QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("qorc.db"))));

    // SQLite accepts a file of zero bytes as an empty database, so opening succeeds and it is the
    // lookup that finds no table. A new handling is created after the file is written.
    qortest::WriteFile(dir.filePath(QStringLiteral("qorc.db")), QByteArray());  // a database without tables
    TConvertHandling empty;
    EXPECT_EQ(empty.ConvertGearingType(QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(empty.ConvertEmissionClass(QStringLiteral("Euro 6")), QStringLiteral("Euro 6"));
}

} // namespace
