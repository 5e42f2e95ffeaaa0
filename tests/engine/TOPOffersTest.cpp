// The top offers against the stand-in's top-offers service on manual time
// (the "ts" exchange, the pace, duplicates), and the item reader with the
// three filters.

#include "PassTestSupport.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Format.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <numbers>

namespace {

const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0));

// Plays the table the top offers are shown in. Its answer to TopOffersShows is how an offer that
// is already listed is recognised, so it has to reflect what was added before.
class TRecordingHub : public TTOPOffersHub {
public:
    std::vector<std::unique_ptr<TDataEntry>> Table;  // the top row first

    bool TopOffersShows(const QString& AIntID) override
    {
        return std::ranges::any_of(Table, [&](const auto& AEntry) { return AEntry->IntID == AIntID; });
    }
    void AddTopOffersEntry(std::unique_ptr<TDataEntry> AEntry) override
    {
        // Takes over the entry and puts it in front, so a later offer stands above an earlier one.
        Table.insert(Table.begin(), std::move(AEntry));
    }
};

// An item every filter at its start value takes: Berlin, 20 km from the user.
TOrderedJson Item(const QString& AIntID)
{
    // The values are text except "id". The price has a decimal comma but the position a decimal
    // point, "hasesp" is empty and there is no key for xenon; the tests below depend on these
    // details and change single keys of a fresh copy.
    return TOrderedJson{
        {"id", 4711},          {"intid", AIntID.toStdString()}, {"platform", "2"},
        {"date", "2024-03-05 14:07:09"}, {"url", "https://www.autoscout24.de/angebote/4711"},
        {"picurl", ""},        {"address", "Gepflegt, scheckheft"}, {"postalcode", "10115"},
        {"city", "Berlin"},    {"telephone1", "+49 30 1234567"}, {"telephone2", ""},
        {"telephone3", "+491711234567"}, {"fax", ""}, {"price", "12500,5"}, {"avgp", "15000"},
        {"carlabel", "VW Golf"}, {"fuel", "1"}, {"build", "4"}, {"offeror", "1"}, {"kilometer", "125000"},
        {"constructionyear", "05/2018"}, {"power", "110"}, {"color", "2"}, {"gear", "1"},
        {"usagestate", "1"},   {"doors", "5"}, {"cubiccapacity", "1598"}, {"generalinspection", "05/2026"},
        {"emissionclass", "6"}, {"previousowners", "2"}, {"isvat", "0"}, {"hasabs", "1"}, {"hasesp", ""},
        {"lat", "52.5200"},    {"lon", "13.4050"}, {"haschanged", "0"}};
}

TTopOfferFilters InBerlin()
{
    TTopOfferFilters filters;
    // 20 / 6380 is the distance as an angle in radians, about 0.1796 degrees, which gives a
    // latitude of about 52.3404. The longitude equals the item's, so the distance comes from the
    // latitude alone.
    filters.UserLat = 52.52 - 20.0 / 6380 * 180 / std::numbers::pi;  // 20 km south
    filters.UserLon = 13.405;
    return filters;
}

QByteArray AnswerOf(qint64 ATs, const std::vector<TOrderedJson>& AItems)
{
    // "items" is present even when it is empty, so an answer without offers still has the usual
    // shape.
    TOrderedJson answer{{"ts", ATs}, {"items", TOrderedJson::array()}};
    for (const auto& item : AItems)
        answer["items"].push_back(item);
    return QByteArray::fromStdString(answer.dump());
}

TEST(TopOfferItem, ReadsEveryKeyOfACarListing)
{
    TKFZDataEntry car;
    ASSERT_TRUE(ReadTopOfferItem(InBerlin(), Item("as1"), car));
    EXPECT_EQ(car.ID, 4711);
    EXPECT_EQ(car.IntID, "as1");
    EXPECT_EQ(car.fMarketplace, 2);
    EXPECT_EQ(qor::FromDateTime(car.Date), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 3)));
    // The feed's "address" holds the description; the entry's own Address is not filled from it.
    EXPECT_EQ(car.Description, "Gepflegt, scheckheft");
    EXPECT_TRUE(car.Address.isEmpty());
    // Only "+49" is removed, so the blank behind it stays in the first number. The empty second
    // number leaves no entry, and the third moves up.
    EXPECT_EQ(car.Telephone, (QStringList{" 30 1234567", "1711234567"}));
    EXPECT_DOUBLE_EQ(car.Costs, 12500.5);
    // The average price from "avgp" is what the offer's own price is ranked against.
    EXPECT_DOUBLE_EQ(car.RankedCosts(), 15000);
    EXPECT_EQ(car.Offeror, ofPrivate);
    EXPECT_EQ(car.Kilometer, "125.000 km");
    // 110 kW are about 149.6 PS, shown rounded.
    EXPECT_EQ(car.Power, "110 (150 PS)");
    EXPECT_FALSE(car.IsCrashCar);
    EXPECT_EQ(car.Doors, 5);
    EXPECT_DOUBLE_EQ(car.CubicCapacity, 1598);
    EXPECT_EQ(car.EmissionClass, 6);
    EXPECT_EQ(car.PreviousOwners, 2);
    EXPECT_FALSE(car.IsMwSt);
    EXPECT_TRUE(car.HasABS);
    EXPECT_TRUE(car.HasESP) << "an empty flag is set";
    EXPECT_TRUE(car.HasXenon) << "a missing flag reads as the empty text";
    EXPECT_EQ(car.Distance, 20);
    EXPECT_EQ(car.SEID, -1);
    EXPECT_TRUE(car.IsRankedArea);
}

TEST(TopOfferItem, FiltersAndUnreadableValuesDecideAcceptance)
{
    struct TCase {
        const char* Name;
        // Changes the item, the filters or both, starting from a pair that is accepted, so a
        // refusal can be traced to this one change.
        std::function<void(TOrderedJson&, TTopOfferFilters&)> Change;
        bool Accepted;
    };
    // Places the user just at and just beyond a limit of 100 km, to show that the limit itself
    // still counts as inside.
    const double km100 = 52.52 - 100.0 / 6380 * 180 / std::numbers::pi;
    const double km101 = 52.52 - 101.0 / 6380 * 180 / std::numbers::pi;
    // The price classes meet without overlap: 30000 belongs to class 8 and 30001 to class 9. An
    // offer without a price passes only class 0, and one without a position passes any distance
    // limit. An impossible date, an empty or missing number or a decimal point in the price
    // refuses the whole item, whatever the filters say.
    const TCase cases[] = {
        {"as it is", [](auto&, auto&) {}, true},
        {"class 8 takes 30000", [](auto& I, auto& F) { I["price"] = "30000"; F.PriceRangeType = 8; }, true},
        {"class 9 refuses 30000", [](auto& I, auto& F) { I["price"] = "30000"; F.PriceRangeType = 9; }, false},
        {"class 9 takes 30001", [](auto& I, auto& F) { I["price"] = "30001"; F.PriceRangeType = 9; }, true},
        {"class 1 refuses 1500,5", [](auto& I, auto& F) { I["price"] = "1500,5"; F.PriceRangeType = 1; }, false},
        {"no price only in class 0", [](auto& I, auto& F) { I["price"] = "0"; F.PriceRangeType = 2; }, false},
        {"no price in class 0", [](auto& I, auto&) { I["price"] = "0"; }, true},
        {"100 km kept", [&](auto&, auto& F) { F.UserLat = km100; F.Distance = 100; }, true},
        {"101 km dropped", [&](auto&, auto& F) { F.UserLat = km101; F.Distance = 100; }, false},
        {"no position, any limit", [](auto& I, auto& F) { I["lat"] = "0"; I["lon"] = ""; F.Distance = 20; }, true},
        {"only private, a dealer", [](auto& I, auto& F) { I["offeror"] = "2"; F.OfferorType = ofPrivate; }, false},
        {"only private, no seller", [](auto& I, auto& F) { I["offeror"] = ""; F.OfferorType = ofPrivate; }, false},
        {"only dealers, a dealer", [](auto& I, auto& F) { I["offeror"] = "2"; F.OfferorType = ofDealer; }, true},
        {"2024-02-30 does not exist", [](auto& I, auto&) { I["date"] = "2024-02-30 10:00:00"; }, false},
        {"a price with a decimal point", [](auto& I, auto&) { I["price"] = "12500.5"; }, false},
        {"an empty average", [](auto& I, auto&) { I["avgp"] = ""; }, false},
        {"an empty capacity", [](auto& I, auto&) { I["cubiccapacity"] = ""; }, false},
        {"no price key", [](auto& I, auto&) { I.erase("price"); }, false},
    };
    for (const TCase& c : cases) {
        // Item and filters are built anew for each case, so no change carries over into the next.
        TOrderedJson item = Item("as1");
        TTopOfferFilters filters = InBerlin();
        c.Change(item, filters);
        TKFZDataEntry car;
        EXPECT_EQ(ReadTopOfferItem(filters, item, car), c.Accepted) << c.Name;
    }
}

TEST(TopOfferItem, TextRulesOfMarketplacesPhonesFlagsMileageAndPower)
{
    struct TCase {
        const char* Key;
        const char* Value;
        // Picks the one field the changed key ends up in and returns it as text, so flags, numbers
        // and texts share one table.
        std::function<QString(const TKFZDataEntry&)> Read;
        QString Expected;
    };
    const auto marketplace = [](const TKFZDataEntry& C) { return QString::number(C.fMarketplace); };
    const auto firstPhone = [](const TKFZDataEntry& C) { return C.Telephone.value(0); };
    // Marketplaces 3 and 15 and an empty one turn into 1, while 14 is kept. For a flag only "0"
    // means no. Mileage that is not a number is passed through with " km" behind it, and "+49" is
    // removed wherever it stands, which leaves both blanks around it.
    const TCase cases[] = {
        {"platform", "3", marketplace, "1"},
        {"platform", "15", marketplace, "1"},
        {"platform", "", marketplace, "1"},
        {"platform", "14", marketplace, "14"},
        {"isvat", "0", [](const auto& C) { return QString::number(C.IsMwSt); }, "0"},
        {"isvat", "", [](const auto& C) { return QString::number(C.IsMwSt); }, "1"},
        {"isvat", "true", [](const auto& C) { return QString::number(C.IsMwSt); }, "1"},
        {"kilometer", "n/a", [](const auto& C) { return C.Kilometer; }, "n/a km"},
        {"kilometer", "", [](const auto& C) { return C.Kilometer; }, " km"},
        {"kilometer", "1234567", [](const auto& C) { return C.Kilometer; }, "1.234.567 km"},
        {"power", "", [](const auto& C) { return C.Power; }, " (0 PS)"},
        {"telephone1", "030 +49 55", firstPhone, "030  55"},
    };
    for (const TCase& c : cases) {
        TOrderedJson item = Item("as1");
        item[c.Key] = c.Value;
        TKFZDataEntry car;
        // Acceptance is required before the comparison: unlike a bad price or date, the odd texts
        // in this table must not refuse the item.
        ASSERT_TRUE(ReadTopOfferItem(InBerlin(), item, car)) << c.Key << " " << c.Value;
        EXPECT_EQ(c.Read(car), c.Expected) << c.Key << " " << c.Value;
    }
    // Marketplace 13 puts "49" in front of the first number, once.
    for (const auto& [phone, expected] : {std::pair{"+49 30 123", "49 30 123"}, std::pair{"4930123", "4930123"}}) {
        TOrderedJson item = Item("mk1");
        item["platform"] = "13";
        // "+49 30 123" first loses "+49" and then gets "49" in front, giving "49 30 123".
        // "4930123" already begins with it and stays unchanged.
        item["telephone1"] = phone;
        TKFZDataEntry car;
        ASSERT_TRUE(ReadTopOfferItem(InBerlin(), item, car));
        EXPECT_EQ(car.Telephone.value(0), expected) << phone;
    }
}

class TopOffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        // Manual time has to be in place before the top offers are created, because their first
        // time stamp is taken from the moment of creation.
        Time = qor::TManualTime::Install(Start);
        Offers = std::make_unique<TQORTOPOffers>(Hub, &Pool);
        const TTopOfferFilters filters = InBerlin();
        // Only the position is set; the other filters keep their start values until a test changes
        // them.
        Offers->SetUserPosition(filters.UserLat, filters.UserLon);
    }
    void TearDown() override
    {
        // The top offers go first, while the manual time they run on is still installed.
        Offers.reset();
        Time->Uninstall();
    }
    void Advance(qint64 AMs) { passtest::AdvancePasses(*Time, *Offers, AMs); }
    // The "ts" of the n-th request; empty when there was none.
    QString SentStamp(int AN) const
    {
        // Requests are counted from 1. The stamp is sent as text although the answers give it as a
        // number, so reading it as a string is part of the check.
        const QByteArray kept = StandIn.Received(QStringLiteral("topoffers"), AN);
        return kept.isEmpty() ? QString() : QString::fromStdString(nlohmann::json::parse(kept.toStdString())["ts"].get<std::string>());
    }
    QStringList TableIDs() const
    {
        QStringList ids;
        for (const auto& entry : Hub.Table)
            ids << entry->IntID;
        return ids;
    }
    // The answer stays in place for later passes until it is replaced, and it must be written
    // before the Advance that is meant to read it.
    void Answer(const QByteArray& AJson) const { StandIn.WriteData(QStringLiteral("topoffers.json"), AJson); }

    qortest::TStandIn StandIn;
    QThreadPool Pool;
    std::shared_ptr<qor::TManualTime> Time;
    TRecordingHub Hub;
    std::unique_ptr<TQORTOPOffers> Offers;
};

TEST_F(TopOffers, TheTimeStampMovesOnlyWithAnswersThatHoldItems)
{
    // A request is sent before its answer is read, so SentStamp(n) shows what answer n - 1 left
    // behind. The very first stamp lies ten seconds before Start.
    const QString first = QString::number(Start.toSecsSinceEpoch() - 10);
    TOrderedJson dealer = Item("as2");
    dealer["offeror"] = "2";
    Answer(AnswerOf(1000, {}));
    Offers->SetEnabled(true);
    Advance(10000);
    EXPECT_EQ(SentStamp(1), first) << "ten seconds before the top offers were made";
    EXPECT_NE(StandIn.Received(QStringLiteral("topoffers"), 1).indexOf("QOR Plus 5.0.0.0"), -1);
    // From here on the dealer's offer is refused, which separates an answer that holds items from
    // one that adds a row.
    Offers->SetOfferorType(ofPrivate);
    Answer(AnswerOf(2000, {dealer}));
    Advance(10000);
    EXPECT_EQ(SentStamp(2), first) << "an empty answer keeps it";
    Answer(AnswerOf(3000, {Item("as1"), Item("as1")}));
    Advance(10000);
    EXPECT_EQ(SentStamp(3), "2000") << "all items refused, still moved on";
    EXPECT_EQ(TableIDs(), QStringList{"as1"}) << "one row for an offer sent twice";
    Answer(AnswerOf(4000, {Item("as1"), Item("as3")}));
    Advance(10000);
    EXPECT_EQ(SentStamp(4), "3000");
    // "as1" is already in the table and is not added again; "as3" is new and goes on top.
    EXPECT_EQ(TableIDs(), (QStringList{"as3", "as1"}));
    Advance(10000);
    EXPECT_EQ(SentStamp(5), "4000");
}

TEST_F(TopOffers, EveryOutcomeKeepsTheTenSecondPace)
{
    Offers->SetEnabled(true);
    // A server error, an unreadable answer and a readable one without items, in turn; none of them
    // may switch the top offers off or change the interval.
    for (const char* fault : {"status:500", "garbage", ""}) {
        StandIn.SetFault(QStringLiteral("/data/"), QString::fromLatin1(fault));
        Answer(R"({"ts": 5})");
        Advance(10000);
        EXPECT_TRUE(Offers->Enabled()) << fault;
        EXPECT_EQ(Offers->Timer().Interval(), TQORTOPOffers::PassIntervalMs) << fault;
    }
    EXPECT_TRUE(Hub.Table.empty());
    Offers->SetEnabled(false);
    // Three intervals pass after switching off, and nothing may switch the top offers on again.
    Advance(30000);
    EXPECT_FALSE(Offers->Enabled());
}

TEST_F(TopOffers, AnAnswerNestedTooDeeplyIsRefusedAndTheNextIsRead)
{
    QByteArray deep = AnswerOf(5000, {Item("as1"), Item("as3")});
    const qsizetype at = deep.indexOf("\"as1\"");
    ASSERT_GE(at, 0);
    // Replaces the five characters of "as1", quotes included, so the nested value takes the place
    // of the id and the rest of the answer stays intact.
    deep.replace(at, 5, qortest::DeeplyNestedJson());
    Answer(deep);
    Offers->SetEnabled(true);
    Advance(10000);
    // Proves that the request was made; otherwise the empty table below could just mean that no
    // pass had run.
    ASSERT_FALSE(StandIn.Received(QStringLiteral("topoffers"), 1).isEmpty());
    // "as3" in the same answer is a proper item, so the empty table shows that the answer is
    // refused as a whole.
    EXPECT_TRUE(Hub.Table.empty());
    EXPECT_TRUE(Offers->Enabled());
    Answer(AnswerOf(6000, {Item("as3")}));
    Advance(10000);
    EXPECT_EQ(TableIDs(), QStringList{"as3"});
}

TEST_F(TopOffers, TheServiceAnswersBargainsOfTheFeedsCars)
{
    Offers->SetDistance(9000);
    Offers->SetEnabled(true);
    Advance(10000);
    Advance(10000);
    ASSERT_FALSE(Hub.Table.empty()) << "the backlog holds bargains";
    for (const auto& entry : Hub.Table) {
        // A bargain costs less than the average it is ranked against.
        EXPECT_GT(entry->RankedCosts(), entry->Costs);
        EXPECT_FALSE(entry->IntID.isEmpty());
    }
}

}  // namespace
