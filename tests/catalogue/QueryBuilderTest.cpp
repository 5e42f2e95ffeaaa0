/*
 * Tests the request URLs that the query builder makes from filled search masks. The fixture
 * provides an account, a server name and a set of marketplaces, and each Generate call combines
 * them with one mask and appends a URL to the query object. The query also carries settings of the
 * mask beside the URL, such as the free text and the highlight colour. Expected URLs are compared
 * whole or in long pieces, so the order of the parameters matters as well as their values.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Data.Searches.Queries.h"
#include "QOR.Platform.CredentialStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class QueryBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The in-memory store is put in place before any login data is saved, so the order of
        // these calls matters.
        qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(false));
        SetAccount(QStringLiteral("händler"), QStringLiteral("geheim"));
        TServerDataHandling().SetServerData({QStringLiteral("feed.example"), QString()});
        // Eight marketplaces, of which only 0 and 4 are switched on. They appear in the URLs as
        // "1|10|", with the bar encoded as %7C and one after each entry.
        for (int i = 0; i < 8; ++i)
            FMarkets.Add(i, i == 0 || i == 4);
    }

    // Saves the login data, replacing any set before. The ASSERT leaves only this helper, so the
    // calling test goes on after a failure.
    static void SetAccount(const QString& AName, const QString& APassword)
    {
        TLoginData login;
        login.Username = AName;
        login.Password = APassword;
        ASSERT_TRUE(TPropertiesHandling().SetLoginData(login));
    }

    // Declared first, so the temporary data home exists before the other members are constructed.
    qortest::TScopedDataHome FHome;
    TUsedMarketplaces FMarkets;
    TDBSearchQueryHandling FBuilder;
    TSearchQuery FQuery;
};

// The start shared by the URLs of the default account. The name is "händler" as UTF-8 in Base64,
// aMOkbmRsZXI=, with the padding sign encoded as %3D. [LID] is expected literally, as a
// placeholder still to be filled.
const QString Server = QStringLiteral("http://feed.example/?cmd=GETCARDATA&name=aMOkbmRsZXI%3D&lid=[LID]");

// "Alle" and "beliebig" leave their parameters in the URL with empty values. The country code D
// and showcrashcars=1 are sent even though the mask sets neither.
TEST_F(QueryBuilder, CarMaskWithoutChoices)
{
    TKFZSearchEntry e;
    e.CarLabel = e.Model = QStringLiteral("Alle");
    for (QString* f : {&e.CostsFrom, &e.CostsTo, &e.Build, &e.PowerFrom, &e.PowerTo, &e.ConstructionYearFrom,
                       &e.ConstructionYearTo, &e.KilometerFrom, &e.KilometerTo, &e.Fuel, &e.Gear, &e.Color,
                       &e.PostalRadius})
        *f = QStringLiteral("beliebig");
    e.ID = 42;
    e.DoDirectCall = true;
    EXPECT_TRUE(FBuilder.GenerateKFZQuery(e, 52.5, 13.4, FQuery, FMarkets, 0));
    ASSERT_EQ(FQuery.URLs.size(), 1);
    EXPECT_EQ(FQuery.URLs[0],
              Server + QStringLiteral("&datatype=1&platform=1%7C10%7C&brand=&model=&pricefrom=&priceto=&build="
                                      "&powerfrom=&powerto=&ezfrom=&ezto=&kmfrom=&kmto=&fuel=&gear=&color="
                                      "&countrycode=D&postalcode=&postalradius=&showcrashcars=1&carviewtype=all"));
    EXPECT_TRUE(FQuery.AutoText.isEmpty());
    EXPECT_EQ(FQuery.SearchEntryID, 42);
    EXPECT_TRUE(FQuery.DoDirectCall);
    EXPECT_EQ(FQuery.UserLat, 52.5);
}

// Shown texts are reduced to codes: "74 kW (101 PS)" becomes 74, "50 km" becomes 50 and Kombi
// becomes 5. The space in the model turns into an underscore. The & and = in the postal code are
// percent-encoded, so they cannot begin another parameter. The last argument, 2 here and 0 in the
// test above, makes carviewtype "updated" instead of "all".
TEST_F(QueryBuilder, CarMaskWithChoices)
{
    TKFZSearchEntry e;
    e.CarLabel = QStringLiteral("VW");
    e.Model = QStringLiteral("Golf Plus");
    e.CostsFrom = QStringLiteral("1000");
    e.PowerFrom = QStringLiteral("74 kW (101 PS)");
    e.Build = QStringLiteral("Kombi");
    e.Fuel = QStringLiteral("Diesel");
    e.Gear = QStringLiteral("Schaltgetriebe");
    e.PostalCode = QStringLiteral("10115&x=1");
    e.PostalRadius = QStringLiteral("50 km");
    e.CrashCars = ccOnlyShow;
    e.Offeror = ofDealer;
    e.TextSearch = QStringLiteral("AHK & Navi");
    e.IsMwSt = e.HasXenon = e.HasAllWheel = true;
    FBuilder.GenerateKFZQuery(e, 0, 0, FQuery, FMarkets, 2);
    // value(0) gives an empty string if no URL was made, so the checks below fail instead of
    // reading past the end.
    const QString url = FQuery.URLs.value(0);
    for (const char* part : {"&brand=VW&model=Golf_Plus&pricefrom=1000&priceto=&build=5&powerfrom=74&",
                             "&fuel=2&gear=2&color=&countrycode=D&postalcode=10115%26x%3D1&postalradius=50"
                             "&showcrashcars=2&fulltextsearch=AHK%20%26%20Navi&offeror=2"
                             "&isvat=1&hasxenon=1&hasallwheel=1&carviewtype=updated"})
        EXPECT_TRUE(url.contains(QLatin1String(part))) << url.toStdString();
    EXPECT_FALSE(url.contains(QLatin1String("pass")));
    // The query keeps the free text as typed; only the URL holds the encoded form.
    EXPECT_EQ(FQuery.FreeText, e.TextSearch);
}

struct TModelCase {
    const char* Model;
    const char* ModelParam;    // "" when no request is made
    const char* FullText;      // the free-text parameter, or "" when none is sent
};

// A lower-case "x" alone makes no request, while "X" and "Xtreme" are ordinary models. With "+["
// the first word of the group replaces the typed free text, so [GTI|GTD|] sends GTI, and an empty
// group sends an empty parameter. A group without the plus sends no free text at all.
const TModelCase BikeModels[] = {
    {"x", "", ""},
    {"X", "&model=X&", "&fulltextsearch=Koffer&"},
    {"Xtreme", "&model=Xtreme&", "&fulltextsearch=Koffer&"},
    {"Street Glide", "&model=Street_Glide&", "&fulltextsearch=Koffer&"},
    {"Golf+[GTI|GTD|]", "&model=Golf%2B%5BGTI%7CGTD%7C%5D&", "&fulltextsearch=GTI&"},
    {"Golf[GTI]", "&model=Golf%5BGTI%5D&", ""},
    {"Golf+[]", "&model=Golf%2B%5B%5D&", "&fulltextsearch=&"},
};

TEST_F(QueryBuilder, BikeModelForms)
{
    for (const TModelCase& c : BikeModels) {
        TBikeSearchEntry e;
        e.Model = QString::fromUtf8(c.Model);
        e.TextSearch = QStringLiteral("Koffer");
        TSearchQuery q;
        // The old entries show what happens to a query that is used again: a new request is
        // appended after them, while a model that makes no request empties both lists.
        q.URLs << QStringLiteral("old");
        q.AutoText << QStringLiteral("old");
        // The call returns true even for "x", where no URL results, so the return value does not
        // tell whether a request was made.
        EXPECT_TRUE(FBuilder.GenerateBikeQuery(e, 0, 0, q, FMarkets, 1));
        // FreeText holds what the user typed, even where the URL sends GTI in its place.
        EXPECT_EQ(q.FreeText, QStringLiteral("Koffer"));
        if (!*c.ModelParam) {
            EXPECT_TRUE(q.URLs.isEmpty()) << c.Model;
            EXPECT_TRUE(q.AutoText.isEmpty()) << c.Model;
            continue;
        }
        ASSERT_EQ(q.URLs.size(), 2) << c.Model;
        const QString url = q.URLs[1];
        EXPECT_TRUE(url.contains(QLatin1String(c.ModelParam))) << url.toStdString();
        EXPECT_TRUE(url.contains(QLatin1String("&datatype=8&"))) << url.toStdString();
        if (*c.FullText)
            EXPECT_TRUE(url.contains(QLatin1String(c.FullText))) << url.toStdString();
        else
            EXPECT_FALSE(url.contains(QLatin1String("fulltextsearch"))) << url.toStdString();
        EXPECT_EQ(q.AutoText, QStringList({QStringLiteral("old")})) << c.Model;  // the group is encoded by now
    }
}

// Both masks write into the same query, so the URLs add up in call order. The van's category goes
// out as build, the tractor's as category. A van model keeps its space as %20, where cars and
// bikes get an underscore, and "3.5 t" is sent as 3500. With 7 as last argument the URL ends
// without a carviewtype.
TEST_F(QueryBuilder, OtherClassesUseTheirOwnParameters)
{
    TTruckSmallSearchEntry van;
    van.Model = QStringLiteral("Sprinter 316");
    van.Category = QStringLiteral("Kipper");
    van.TotalWeightFrom = QStringLiteral("3.5 t");
    van.HasCrane = true;
    FBuilder.GenerateTruckSmallQuery(van, 0, 0, FQuery, FMarkets, 7);
    TTractorSearchEntry tractor;
    tractor.Category = QStringLiteral("Schwerlast");
    tractor.HasCompressor = true;
    tractor.HighlightVehicles = true;
    tractor.HighlightColor = 0xFF00FF00;
    FBuilder.GenerateTractorQuery(tractor, 0, 0, FQuery, FMarkets, 0);
    ASSERT_EQ(FQuery.URLs.size(), 2);
    EXPECT_TRUE(FQuery.URLs[0].contains(QLatin1String(
        "&datatype=3&platform=1%7C10%7C&brand=&model=Sprinter%20316&build=18&ezfrom=&ezto=&kmfrom=&kmto=&twfrom=3500&twto=")))
        << FQuery.URLs[0].toStdString();
    EXPECT_TRUE(FQuery.URLs[0].endsWith(QLatin1String("&showcrashcars=1&hascrane=1")));
    EXPECT_TRUE(FQuery.URLs[1].contains(QLatin1String("&datatype=6&"))) << FQuery.URLs[1].toStdString();
    EXPECT_TRUE(FQuery.URLs[1].contains(QLatin1String("&kmto=&category=3&powerfrom=")));
    EXPECT_TRUE(FQuery.URLs[1].endsWith(QLatin1String("&hascompressor=1&carviewtype=all")));
    // The highlight settings come from the tractor mask, the later of the two calls, and the
    // colour is passed on unchanged.
    EXPECT_TRUE(FQuery.HighlightVehicles);
    EXPECT_EQ(FQuery.HighlightColor, 0xFF00FF00u);
}

TEST_F(QueryBuilder, MarketplacesAndAccount)
{
    // With no marketplace switched on, platform is still sent, but empty.
    TUsedMarketplaces few;
    few.Add(0, false);
    few.Add(1, false);
    // Sixty "ä" are 120 bytes in UTF-8 and 160 characters in Base64. Encoders that wrap lines at
    // 76 characters would put line breaks into the URL, which the checks below rule out.
    SetAccount(QString(60, QChar(0xE4)), QStringLiteral("geheim"));  // more than 76 Base64 characters
    TTrailerSearchEntry e;
    FBuilder.GenerateTrailerQuery(e, 0, 0, FQuery, few, 0);
    const QString url = FQuery.URLs.value(0);
    EXPECT_TRUE(url.contains(QLatin1String("&datatype=5&platform=&brand=")));
    EXPECT_TRUE(url.contains(QLatin1String("&name=w6TDpMOk")));
    EXPECT_FALSE(url.contains(QLatin1Char('\n')) || url.contains(QLatin1Char('\r')));
    EXPECT_FALSE(url.contains(QLatin1String("pass=")));
}

} // namespace
