/*
 * Checks the look-up of coordinates by postal code in geo.db and the distance between two
 * positions. The fixture writes a small database into a temporary folder and points QOR_RESOURCES
 * at it, which is where a TGeoHandling made without arguments finds its file. One test goes
 * through the registered look-up instead, as it is used while the properties are read. The last
 * two need no fixture: one calculates distances only, the other reads the geo.db of the build, if
 * there is one.
 */
#include "QOR.Database.Geo.h"

#include "QOR.Platform.CredentialStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

// A resources folder of its own with a geo.db of three rows.
class GeoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is local, so it is closed before a test opens, removes or replaces the
        // file.
        auto db = TLiteDB::Create(Dir.filePath(QStringLiteral("geo.db")), QStringLiteral("CreateUTF8"));
        ASSERT_TRUE(db);
        db->Exec(QStringLiteral(
            R"(CREATE TABLE "geodata" ("postalcode" TEXT PRIMARY KEY, "lat" REAL, "lon" REAL);)"));
        // The first entry names std::tuple so that the type of the brace lists after it is
        // settled. Exec answers the number of changed rows, hence the 1 for each insert.
        for (const auto& [code, lat, lon] :
             {std::tuple{"10115", 52.5323, 13.3846}, {"80331", 48.1345, 11.571}, {"1010", 48.2077, 16.3705}})
            ASSERT_EQ(db->Exec(QStringLiteral(R"(INSERT INTO "geodata" VALUES (?, ?, ?);)"),
                               {QString::fromLatin1(code), lat, lon}),
                      1);
    }

    QTemporaryDir Dir;
    // Must stay below Dir: members are initialised in the order of declaration, and this one reads
    // Dir.path().
    qortest::TScopedEnv Resources{"QOR_RESOURCES", Dir.path()};
};

TEST_F(GeoTest, KnownCodesGiveTheirCoordinatesAndOthersLeaveTheCallersValues)
{
    TGeoHandling geo;
    ASSERT_TRUE(geo.IsOpen()) << geo.LastError().toStdString();
    double lat = 0, lon = 0;
    ASSERT_TRUE(geo.GetLatLonFromPLZ(QStringLiteral("80331"), lat, lon));
    EXPECT_DOUBLE_EQ(lat, 48.1345);
    EXPECT_DOUBLE_EQ(lon, 11.571);

    // Looked up exactly as written: no trimming, no prefix removed.
    for (const char* code : {"99999", " 80331", "80331 ", "D-80331", "A-1010", ""}) {
        // Set afresh for each code, so that a value written by one failed look-up cannot pass
        // unnoticed in the next round.
        lat = 1.5, lon = 2.5;
        EXPECT_FALSE(geo.GetLatLonFromPLZ(QString::fromLatin1(code), lat, lon)) << code;
        EXPECT_EQ(lat, 1.5) << code;
        EXPECT_EQ(lon, 2.5) << code;
    }
}

TEST_F(GeoTest, WithoutAReadableFileEveryLookUpAnswersFalse)
{
    ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("geo.db"))));
    {
        TGeoHandling geo;
        EXPECT_FALSE(geo.IsOpen());
        double lat = 7, lon = 8;
        EXPECT_FALSE(geo.GetLatLonFromPLZ(QStringLiteral("10115"), lat, lon));
        EXPECT_EQ(lat, 7);
    }
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("geo.db")))) << "never created";

    qortest::WriteFile(Dir.filePath(QStringLiteral("geo.db")), "no database at all");
    // SQLite reads a file's header only when it first needs it, so the look-up is checked here and
    // not IsOpen().
    TGeoHandling garbage;
    double lat = 7, lon = 8;
    EXPECT_FALSE(garbage.GetLatLonFromPLZ(QStringLiteral("10115"), lat, lon));

    // A file without the table: the query fails and answers false.
    QFile::remove(Dir.filePath(QStringLiteral("geo.db")));
    // The returned connection is a temporary that closes at the end of this statement, before the
    // look-up opens the file.
    TLiteDB::Create(Dir.filePath(QStringLiteral("geo.db")), QStringLiteral("CreateUTF8"))
        ->Exec(QStringLiteral("CREATE TABLE other (x);"));
    TGeoHandling noTable;
    // A missing table shows only when a query runs, so opening still succeeds.
    EXPECT_TRUE(noTable.IsOpen());
    EXPECT_FALSE(noTable.GetLatLonFromPLZ(QStringLiteral("10115"), lat, lon));
    EXPECT_FALSE(noTable.LastError().isEmpty());
}

TEST_F(GeoTest, RegisteredLookUpResolvesTheUsersPostalCode)
{
    qortest::TScopedDataHome home;
    qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true));
    RegisterGeoLookup();
    // Rewrites the configuration with zero coordinates on each call, so a position other than 0, 0
    // can come only from the look-up.
    auto userPosition = [] {
        qortest::WriteFile(TPropertiesHandling::ConfigFileName(),
                           "[location]\nuserisinde=1\nuserzip=80331\nuserlat=0\nuserlon=0\n");
        TProperties p;
        TPropertiesHandling().GetProperties(p, false);
        return std::pair{p.UserLat, p.UserLon};
    };
    EXPECT_EQ(userPosition(), std::pair(48.1345, 11.571));
    QFile::remove(Dir.filePath(QStringLiteral("geo.db")));
    // The stored zeros come back, which shows that the position found before is not remembered
    // once the file is gone.
    EXPECT_EQ(userPosition(), std::pair(0.0, 0.0));
    // The look-up and the credential store are registered outside the fixture and would otherwise
    // stay in force for later tests.
    SetGeoLookupFactory(nullptr);
    qor::SetCredentialStore(nullptr);
}

TEST(GeoDistance, GreatCircleInWholeKilometres)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // In the order GetDistance takes them: both latitudes first, then both longitudes.
        double LatA, LatB, LonA, LonB;
        // Expected as 0 when a latitude is 0 or a value is not finite. For the row 50, 50, 8, 9:
        // one degree of longitude spans about 111.3 km at the equator, times cos(50°) = 0.643
        // gives some 71.6, so 72.
        int Km;
    } cases[] = {
        {52.52, 48.137, 13.405, 11.575, 505},  // Berlin to Munich
        {48.137, 52.52, 11.575, 13.405, 505},  // the other way round
        {50, 50, 8, 9, 72},
        {48.137, 48.137, 11.575, 11.575, 0},   // same place
        {52.5323, 52.5323, 13.3846, 13.3846, 0},
        {0, 48.137, 13.405, 11.575, 0},        // a position that could not be resolved
        {48.137, 0, 11.575, 13.405, 0},
        {48.137, 0, 11.575, 0, 0},             // an offer without coordinates
        {0, 0, 0, 0, 0},
        {nan, 48.137, 13.405, 11.575, 0},
        {inf, 48.137, 13.405, 11.575, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGeoHandling::GetDistance(c.LatA, c.LatB, c.LonA, c.LonB), c.Km)
            << c.LatA << " " << c.LatB << " " << c.LonA << " " << c.LonB;
    // Latitude, longitude, latitude, longitude is a different question.
    EXPECT_NE(TGeoHandling::GetDistance(52.52, 13.405, 48.137, 11.575), 505);
}

TEST(GeoRealData, HomePostalCodesResolveWhenGeoDbWasBuilt)
{
    if (!QFile::exists(TGeoHandling::FileName()))
        GTEST_SKIP() << "built without geo.db";
    TGeoHandling geo;
    struct Case {
        const char* Code;
        double Lat, Lon;
    } cases[] = {{"10115", 52.53, 13.38}, {"80331", 48.13, 11.57}, {"1010", 48.21, 16.37},
                 {"8001", 47.37, 8.54}};
    for (const Case& c : cases) {
        double lat = 0, lon = 0;
        ASSERT_TRUE(geo.GetLatLonFromPLZ(QString::fromLatin1(c.Code), lat, lon)) << c.Code;
        // 0.05 degrees of latitude is about 5.5 km, enough to tell the right town without
        // depending on the exact point the data holds for it.
        EXPECT_NEAR(lat, c.Lat, 0.05) << c.Code;
        EXPECT_NEAR(lon, c.Lon, 0.05) << c.Code;
    }
    double lat = 0, lon = 0;
    EXPECT_FALSE(geo.GetLatLonFromPLZ(QStringLiteral("00000"), lat, lon));
}

}  // namespace
