// The stock search answer: a JSON array of car listings read into car
// offers of the caller's list.

#include "ParsingTestSupport.h"

#include "QOR.Data.Parser.Answer.h"
#include "QOR.Platform.Format.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// AChanges replaces or adds keys in a complete car listing and leaves the others alone. A key
// cannot be removed this way, because update() would store a null; a test that needs a key gone
// erases it from the result.
json Listing(const json& AChanges = json::object())
{
    json l = {{"intid", "a-1"}, {"platform", "2"}, {"date", "2024-05-01T12:30:15"},
              {"url", "https://www.example.de/angebot?id=4711"}, {"picurl", "https://img.example.de/1.jpg"},
              {"postalcode", "10115"}, {"city", "Berlin"}, {"telephone1", ""}, {"telephone2", "+49 171 555"},
              {"telephone3", "0301234"}, {"price", "12500,50"}, {"carlabel", "VW Golf"}, {"fuel", "1"},
              {"build", "6"}, {"offeror", "1"}, {"kilometer", "125000"}, {"constructionyear", "06/2015"},
              {"power", "110"}, {"color", "9"}, {"gear", "2"}, {"usagestate", "3"}, {"isvat", "0"},
              {"hasabs", "0"}, {"hassportpackage", "0"}, {"lat", "52.52"}, {"lon", "13.405"},
              {"doors", "5"}, {"haschanged", "1"}, {"address", "Hof 1"}};
    l.update(AChanges);
    return l;
}

// Flag and offers are kept apart because a parse that returns false can still have delivered
// offers before it stopped.
struct TResult {
    bool Result = false;
    TObjectList<TKFZDataEntry> Offers;
};

// The user stands at 50 / 13.405, on the listing's own longitude, so the distance depends on
// latitude alone: 52.52 - 50 = 2.52 degrees, at about 111 km each. Without AParser a fresh parser
// built with false does the work.
TResult Parse(const QString& AData, int ASEID = -1, bool APriceHistory = false, TKFZParser* AParser = nullptr)
{
    TKFZParser own(false);
    TResult r;
    r.Result = (AParser ? *AParser : own).ParseJSON(AData, r.Offers, 50, 13.405, ASEID, APriceHistory);
    return r;
}

// dump() writes UTF-8 and fromStdString() reads UTF-8, so umlauts survive the way into the parser.
QString Text(const json& AJson)
{
    return QString::fromStdString(AJson.dump());
}

TEST(AnswerParser, AListingBecomesACarOffer)
{
    const TResult r = Parse(Text(json::array({Listing()})), 7);
    ASSERT_TRUE(r.Result);
    ASSERT_EQ(r.Offers.size(), 1u);
    const TKFZDataEntry& e = *r.Offers[0];
    const TConvertHandling catalogue;
    EXPECT_EQ(e.IntID, QStringLiteral("a-1"));
    EXPECT_EQ(e.fMarketplace, 2);
    // The offer's time lies six seconds before the 12:30:15 of the listing.
    EXPECT_EQ(qor::FromDateTime(e.Date), QDateTime(QDate(2024, 5, 1), QTime(12, 30, 9)));
    EXPECT_EQ(e.PicURL, QStringLiteral("https://img.example.de/1.jpg"));
    // The empty telephone1 adds no entry, and "+49 171 555" loses its "+49" but keeps the blank
    // after it. The numbers stay in key order.
    EXPECT_EQ(e.Telephone, QStringList({QStringLiteral(" 171 555"), QStringLiteral("0301234")}));
    // A price given as text has a decimal comma: "12500,50" is 12500.5.
    EXPECT_EQ(e.Costs, 12500.5);
    EXPECT_EQ(e.OldCosts, 0);
    EXPECT_EQ(e.Fuel, TConvertHandling().ConvertFuel(QStringLiteral("1")));
    // The catalogue hands back codes it does not know, so the comparison with its own result alone
    // would also pass for an unconverted "1".
    EXPECT_NE(e.Fuel, QStringLiteral("1"));
    EXPECT_EQ(e.Color, TConvertHandling().ConvertBodyColor(QStringLiteral("9")));
    EXPECT_EQ(e.Gear, QStringLiteral("Schaltgetriebe"));
    EXPECT_EQ(e.Offeror, ofPrivate);
    EXPECT_EQ(e.Kilometer, QStringLiteral("125.000 km"));
    // The listing gives kW; 110 kW are about 149.6 PS, rounded to 150.
    EXPECT_EQ(e.Power, QStringLiteral("110 (150 PS)"));
    EXPECT_TRUE(e.IsCrashCar);
    EXPECT_FALSE(e.IsMwSt);
    EXPECT_FALSE(e.HasABS);
    EXPECT_FALSE(e.HasSportPackage);
    EXPECT_TRUE(e.HasESP);  // an absent flag counts as set
    EXPECT_EQ(e.Lat, 52.52);
    EXPECT_EQ(e.Distance, 281);  // 2.52 degrees due north of the user
    EXPECT_EQ(e.SEID, 7);
    // Keys this answer does not carry over.
    EXPECT_EQ(e.Doors, 0);
    EXPECT_FALSE(e.HasChanged);
    EXPECT_TRUE(e.Description.isEmpty());
}

// Offers is compared for failing answers too, since Result alone does not tell how many listings
// got through.
struct TAnswerCase {
    const char* Name;
    QString Data;
    bool Result;
    int Offers;
};

TEST(AnswerParser, Answers)
{
    // An answer has to be an array, and an empty one is a success. A listing with an unreadable
    // date is left out without failing the rest, but an element that is no object ends the parse:
    // of Listing, 5, Listing the first stays as an offer, the third is never reached and the
    // result is false.
    const TAnswerCase cases[] = {
        {"empty array", QStringLiteral("[]"), true, 0},
        {"object", Text(json{{"items", json::array({Listing()})}}), false, 0},
        {"no JSON", QStringLiteral("no-data"), false, 0},
        {"empty text", QString(), false, 0},
        {"a listing text with error in it", Text(json::array({Listing({{"carlabel", "error"}})})), true, 1},
        {"a later element no object", Text(json::array({Listing(), 5, Listing()})), false, 1},
        {"unreadable date skipped", Text(json::array({Listing({{"date", "gestern"}}), Listing()})), true, 1},
        {"numbers as values", Text(json::array({Listing({{"price", 9999}, {"platform", 5}})})), true, 1},
    };
    for (const TAnswerCase& c : cases) {
        const TResult r = Parse(c.Data);
        EXPECT_EQ(r.Result, c.Result) << c.Name;
        EXPECT_EQ(int(r.Offers.size()), c.Offers) << c.Name;
    }
}

TEST(AnswerParser, ListingValues)
{
    json noPosition = Listing();
    noPosition.erase("lat");
    noPosition.erase("lon");
    // ASSERT cannot be used in a lambda that returns a value, so a missing offer is reported with
    // EXPECT and replaced by an empty entry, which keeps the callers' -> from reaching into
    // nothing.
    const auto one = [](const json& AListing) {
        TResult r = Parse(Text(json::array({AListing})));
        EXPECT_EQ(r.Offers.size(), 1u) << AListing.dump();
        return r.Offers.empty() ? std::make_unique<TKFZDataEntry>() : std::move(r.Offers[0]);
    };
    const auto unplaced = one(noPosition);
    // Without a position the distance stays 0 instead of being measured from latitude 0.
    EXPECT_EQ(unplaced->Lat, 0);
    EXPECT_EQ(unplaced->Distance, 0);
    EXPECT_EQ(unplaced->SEID, -1);
    // The catalogue keeps a code it does not know.
    EXPECT_EQ(one(Listing({{"fuel", "Wasserstoff?"}}))->Fuel, QStringLiteral("Wasserstoff?"));
    // Platform 3 is stored as marketplace 1, while 2 in the first test stays 2.
    EXPECT_EQ(one(Listing({{"platform", "3"}}))->fMarketplace, 1);
    EXPECT_EQ(one(Listing({{"price", 9999}}))->Costs, 9999);
    EXPECT_EQ(one(Listing({{"price", 12500.5}}))->Costs, 12500.5);
    // A dot is not accepted in a price text and gives 0, although the JSON number 12500.5 above is
    // read in full.
    EXPECT_EQ(one(Listing({{"price", "12500.50"}}))->Costs, 0);
    EXPECT_EQ(one(Listing({{"lat", 52.52}}))->Lat, 52.52);
    EXPECT_EQ(one(Listing({{"offeror", "2"}}))->Offeror, ofDealer);
}

TEST(AnswerParser, DatesWithAndWithoutAZone)
{
    // Takes json so that a case can pass a text or a number. A number counts days: 45413.5 is noon
    // on 1 May 2024, and less the six seconds the offer says 11:59:54.
    const auto date = [](const json& AValue) {
        TResult r = Parse(Text(json::array({Listing({{"date", AValue}})})));
        EXPECT_EQ(r.Offers.size(), 1u) << AValue.dump();
        return r.Offers.empty() ? QDateTime() : qor::FromDateTime(r.Offers[0]->Date);
    };
    EXPECT_EQ(date("2024-05-01T12:30:15"), QDateTime(QDate(2024, 5, 1), QTime(12, 30, 9)));
    // A date with a zone becomes local wall time. 10:30:15+02:00 and 08:30:15Z are the same
    // moment, and working out the expectation with toLocalTime() keeps the test independent of the
    // machine's time zone.
    const QDateTime zoned = QDateTime(QDate(2024, 5, 1), QTime(10, 30, 15), Qt::OffsetFromUTC, 2 * 3600).toLocalTime();
    EXPECT_EQ(date("2024-05-01T10:30:15+02:00"), QDateTime(zoned.date(), zoned.time()).addSecs(-6));
    const QDateTime utc = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15), Qt::UTC).toLocalTime();
    EXPECT_EQ(date("2024-05-01T08:30:15Z"), QDateTime(utc.date(), utc.time()).addSecs(-6));
    // A day count as the program keeps dates.
    EXPECT_EQ(date(45413.5), QDateTime(QDate(2024, 5, 1), QTime(11, 59, 54)));
}

class AnswerPriceHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is local to SetUp, so it is closed again before the test's parsers are built.
        TDBPriceHistory store(1);
        ASSERT_TRUE(store.IsEnabled());
        // The row fits the default listing: pid 2 is its platform and vid 4711 the id in its url,
        // not its intid "a-1". The price of 10000 differs from the listing's 12500,50, so it can
        // appear as an old price.
        ASSERT_GE(store.FDB->Exec(QStringLiteral("INSERT INTO \"stats\" (\"pid\", \"vid\", \"price\") VALUES (?, ?, ?)"),
                                  {2, 4711, 10000.0}), 0);
    }
    // As a member it is in place before SetUp opens the store and lasts until the test body has
    // ended.
    qortest::TScopedDataHome Home;
};

TEST_F(AnswerPriceHistoryTest, OldPriceOnlyWithThePriceHistory)
{
    const QString answer = Text(json::array({Listing()}));
    // Both switches are needed, the parser's constructor argument and the argument of the call;
    // with either one off OldCosts stays 0. Platform 4 finds no row, because the stored one
    // belongs to pid 2.
    TKFZParser with(true), without(false);
    EXPECT_EQ(Parse(answer, -1, true, &with).Offers[0]->OldCosts, 10000);
    EXPECT_EQ(Parse(answer, -1, false, &with).Offers[0]->OldCosts, 0);
    EXPECT_EQ(Parse(answer, -1, true, &without).Offers[0]->OldCosts, 0);
    // The same price is no old price.
    EXPECT_EQ(Parse(Text(json::array({Listing({{"price", "10000"}})})), -1, true, &with).Offers[0]->OldCosts, 0);
    EXPECT_EQ(Parse(Text(json::array({Listing({{"platform", "4"}})})), -1, true, &with).Offers[0]->OldCosts, 0);
}

} // namespace
