/*
 * Feeds JSON answers to the car parser's ParseData on a worker thread and checks what reaches the
 * hub: one call with the counters, then one with the claimed offers. Nothing arrives when the
 * answer has no items, cannot be read or is aborted. RecordedItems and Car build the listings, and
 * Masks prepares the two masks that claim them. A second fixture adds stored prices, which must be
 * in the table before the parser loads them. Abort and pause callbacks are replaced to record when
 * a pass asks or waits.
 */
#include "ParsingTestSupport.h"
#include "TestSupport.h"

#include "QOR.Platform.Format.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <random>
#include <thread>

namespace {

using nlohmann::json;
using namespace parsingtest;

TSearchQueryAll Query(int ACarViewType = 0)
{
    TSearchQueryAll q;
    q.Marketplaces = {1, 2, 5, 6, 13};
    q.CarViewType = ACarViewType;
    // The user's position. Measured from here, the base car at 52.52, 13.405 is 505 km away, the
    // distance several tests expect.
    q.UserLat = 48.137;
    q.UserLon = 11.575;
    return q;
}

// A VW mask (id 10) and a BMW mask (id 20) that asks for every hit action.
TKFZSearchFilters Masks(const TKFZDataParser& AParser)
{
    TObjectList<TKFZSearchEntry> masks;
    masks.push_back(OpenMask(10));
    masks.back()->CarLabel = QStringLiteral("VW");
    masks.push_back(OpenMask(20));
    auto& bmw = *masks.back();
    bmw.CarLabel = QStringLiteral("BMW");
    // The VW mask leaves these at their defaults, so an offer shows by its flags which mask
    // claimed it.
    bmw.HighlightVehicles = bmw.DoDirectCall = bmw.DoEmailNotify = bmw.DoAppNotify = true;
    bmw.HighlightColor = 0xFFFF0000;
    return AParser.PrepareSearches(std::move(masks));
}

// Overwrites or adds single fields of the base car. A nullptr value stays in the listing as JSON
// null and does not remove the field, and an empty list gives the base car itself.
json Car(std::initializer_list<std::pair<const char*, json>> AChanges)
{
    json car = BaseCar();
    for (const auto& [key, value] : AChanges)
        car[key] = value;
    return car;
}

// New, unclaimed, malformed, claimed with every hit action, undated and
// changed items.
json RecordedItems()
{
    json golf = BaseCar();
    golf.update({{"url", "https://www.example.de/angebot?id=4711"}, {"picurl", "https://img.example.de/1.jpg"},
                 {"postalcode", "10115"}, {"city", "Berlin"}, {"telephone1", "+49 171 1234567"},
                 {"fax", "030 555"}, {"doors", "5"}, {"cubiccapacity", "1395"}, {"generalinspection", "05/2026"},
                 {"previousowners", "2"}, {"isvat", "1"}, {"hasabs", "1"}, {"hasesp", "0"},
                 {"hasnavigation", true}});
    // Order and number matter: the first test expects 6 items counted and 3 claimed, in the order
    // golf, BMW, changed. The Opel matches neither mask, 42 is not an object, and month 13 makes
    // the date of "undated" unreadable.
    return json::array({
        golf,
        Car({{"manufacturer", "Opel"}, {"carlabel", "Opel Astra"}}),
        42,
        Car({{"manufacturer", "BMW"}, {"carlabel", "BMW 320d"}, {"intid", "b-1"}, {"platform", "13"},
             {"telephone1", "0171 999"}, {"telephone2", "+49 30 1234"}, {"price", "21500,50"},
             {"ctype", "3"}, {"usagestate", "3"}, {"offeror", "1"}, {"lat", nullptr}, {"lon", nullptr}}),
        Car({{"intid", "undated"}, {"date", "2024-13-01 12:30:15"}}),
        Car({{"intid", "changed"}, {"haschanged", "1"}, {"platform", "6"}}),
    });
}

// A worker's parser with the two masks, and a hub that records.
class ParsePassTest : public ::testing::Test {
protected:
    // Without this, passes would run with the parser's own pause setting; the test about pauses
    // sets its own value.
    ParsePassTest() { parser.PauseMs = 0; }

    // Members are built in this order and destroyed in reverse: the hub is registered before the
    // parser exists and outlives it, and masks needs the finished parser for its initializer.
    TRecordingHub hub;
    TKFZDataParser parser;
    const TKFZSearchFilters masks = Masks(parser);
};

TEST_F(ParsePassTest, RecordedAnswerYieldsTheClaimedOffersAndCounters)
{
    const QByteArray answer = Answer(RecordedItems());
    ASSERT_TRUE(OnWorker([&] { return parser.ParseData(answer, masks, Query(), false); }));

    ASSERT_EQ(hub.Events.size(), 2);
    ASSERT_TRUE(hub.Events[0].IsCounters);  // the counters come first
    // Count covers every element of the array, even the bare 42 and the undated car; Filtered
    // covers the claimed ones only.
    EXPECT_EQ(hub.Events[0].Counters.Count, 6);
    EXPECT_EQ(hub.Events[0].Counters.Filtered, 3);
    EXPECT_EQ(hub.Events[0].Counters.VehicleType, sePKW);
    const auto& offers = hub.Events[1].Offers;
    ASSERT_EQ(offers.size(), 3);

    const TKFZDataEntry& golf = *offers[0];
    EXPECT_EQ(golf.ID, 77);
    EXPECT_EQ(golf.IntID, QStringLiteral("a-77"));
    EXPECT_EQ(golf.fMarketplace, 2);
    // The listing says 12:30:15, and the entry is expected to hold a time six seconds earlier.
    EXPECT_EQ(qor::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), golf.Date, GermanFormatSettings),
              QStringLiteral("2024-05-01 12:30:09"));
    EXPECT_EQ(golf.PicURL, QStringLiteral("https://img.example.de/1.jpg"));
    // The listing's "address" field carries the descriptive text, so it ends up in Description and
    // Address stays empty.
    EXPECT_EQ(golf.Description, QStringLiteral("Scheckheftgepflegt, Nichtraucher"));
    EXPECT_TRUE(golf.Address.isEmpty());
    EXPECT_EQ(golf.Postalcode, QStringLiteral("10115"));
    EXPECT_EQ(golf.City, QStringLiteral("Berlin"));
    // A leading "+49" is cut off and the blank after it stays. A number without it gets "49" put
    // in front, as the BMW's "0171 999" shows below. The fax number is taken as it stands.
    EXPECT_EQ(golf.Telephone, QStringList{QStringLiteral(" 171 1234567")});
    EXPECT_EQ(golf.Fax, QStringLiteral("030 555"));
    EXPECT_EQ(golf.Costs, 10000);
    // The pass runs with the price history switched off, so no old price is looked up.
    EXPECT_EQ(golf.OldCosts, 0);
    EXPECT_EQ(golf.CarLabel, QStringLiteral("VW Golf 1.4 TSI"));
    EXPECT_EQ(golf.Fuel, QStringLiteral("Benzin"));
    EXPECT_EQ(golf.Build, QStringLiteral("4/5 Türer"));
    EXPECT_EQ(golf.Offeror, ofDealer);
    EXPECT_EQ(golf.Kilometer, QStringLiteral("125.000 km"));
    EXPECT_EQ(golf.ConstructionYear, QStringLiteral("06/2015"));
    // 110 kW are about 149.6 PS, shown rounded as 150.
    EXPECT_EQ(golf.Power, QStringLiteral("110 (150 PS)"));
    EXPECT_EQ(golf.Color, QStringLiteral("Schwarz"));
    EXPECT_EQ(golf.Gear, QStringLiteral("Schaltgetriebe"));
    EXPECT_FALSE(golf.IsCrashCar);
    EXPECT_EQ(golf.Doors, 5);
    EXPECT_EQ(golf.CubicCapacity, 1395);
    EXPECT_EQ(golf.GeneralInspection, QStringLiteral("05/2026"));
    EXPECT_EQ(golf.EmissionClass, 6);
    EXPECT_EQ(golf.PreviousOwners, 2);
    EXPECT_TRUE(golf.IsMwSt);
    EXPECT_EQ(golf.ClimateType, 2);  // a JSON number
    EXPECT_TRUE(golf.HasABS);
    EXPECT_FALSE(golf.HasESP);
    EXPECT_TRUE(golf.HasNavigation);  // the literal true is no "0"
    EXPECT_TRUE(golf.HasXenon);       // absent flags count as set
    EXPECT_DOUBLE_EQ(golf.Lat, 52.52);
    EXPECT_DOUBLE_EQ(golf.Lon, 13.405);
    EXPECT_EQ(golf.Distance, 505);
    EXPECT_FALSE(golf.HasChanged);
    EXPECT_EQ(golf.SEID, 10);
    EXPECT_FALSE(golf.HighlightVehicle);
    // Notifications run parallel to Offers: the entry at an index belongs to the offer at that
    // index.
    EXPECT_FALSE(hub.Events[1].Notifications[0].TempDoCall);

    const TKFZDataEntry& bmw = *offers[1];
    EXPECT_EQ(bmw.IntID, QStringLiteral("b-1"));
    EXPECT_EQ(bmw.fMarketplace, 13);
    EXPECT_EQ(bmw.Telephone, (QStringList{QStringLiteral("490171 999"), QStringLiteral(" 30 1234")}));
    // The price was sent as the text "21500,50", with a decimal comma.
    EXPECT_EQ(bmw.Costs, 21500.5);
    EXPECT_EQ(bmw.ClimateType, 0);  // a JSON string, not a number
    EXPECT_TRUE(bmw.IsCrashCar);
    EXPECT_EQ(bmw.Offeror, ofPrivate);
    EXPECT_EQ(bmw.Distance, 0);  // no position: no distance
    EXPECT_EQ(bmw.SEID, 20);
    EXPECT_TRUE(bmw.HighlightVehicle);
    EXPECT_EQ(bmw.HighlightColor, 0xFFFF0000u);
    const TDataThreadNotify& notify = hub.Events[1].Notifications[1];
    EXPECT_TRUE(notify.TempDoCall);
    EXPECT_TRUE(notify.DoMailNotify);
    EXPECT_TRUE(notify.DoAppNotify);
    EXPECT_EQ(notify.VehicleType, sePKW);

    EXPECT_EQ(offers[2]->IntID, QStringLiteral("changed"));
    // Query() uses view type 0, in which a changed item passes without a look at its price; view
    // type 3 is stricter, as the price history tests show.
    EXPECT_TRUE(offers[2]->HasChanged);
}

TEST_F(ParsePassTest, AnswersWithoutItemsHandNothingOver)
{
    // A missing, empty or null list counts as a successful pass, but not even the counters are
    // sent.
    for (const char* answer : {"{}", "{\"items\": []}", "{\"items\": null}"})
        EXPECT_TRUE(OnWorker([&] { return parser.ParseData(answer, masks, Query(), false); })) << answer;
    EXPECT_TRUE(hub.Events.isEmpty());
}

TEST_F(ParsePassTest, UnreadableAnswersFailAndHandNothingOver)
{
    // Besides empty and cut-off text, this covers valid JSON of the wrong shape: an array at the
    // top, and a number where the list belongs.
    for (const char* answer : {"", "{\"items\": [", "[1, 2]", "{\"items\": 5}"}) {
        EXPECT_FALSE(OnWorker([&] { return parser.ParseData(answer, masks, Query(), false); })) << answer;
        EXPECT_FALSE(parser.LastError().isEmpty());
    }
    EXPECT_TRUE(hub.Events.isEmpty());
}

TEST_F(ParsePassTest, UnclaimedItemStillSendsCountersAndAnEmptyList)
{
    // Only the manufacturer differs. The carlabel still says VW Golf, yet the VW mask must not
    // claim the car.
    const QByteArray answer = Answer(json::array({Car({{"manufacturer", "Opel"}})}));
    EXPECT_TRUE(OnWorker([&] { return parser.ParseData(answer, masks, Query(), false); }));
    ASSERT_EQ(hub.Events.size(), 2);
    EXPECT_EQ(hub.Events[0].Counters.Count, 1);
    EXPECT_EQ(hub.Events[0].Counters.Filtered, 0);
    EXPECT_TRUE(hub.Events[1].Offers.isEmpty());
}

TEST_F(ParsePassTest, AbortIsAskedEveryFiftyItemsAndDropsThePass)
{
    json items = json::array();
    for (int i = 0; i < 60; ++i)
        items.push_back(Car({{"intid", std::to_string(i)}}));

    QList<int> asked;  // offers built before each question
    int calls = 0;
    parser.AbortCallback = [&](TDataParserBase*, bool& DoAbort) {
        // Stores the running number of the question, so the list shows how often the pass asked.
        asked << ++calls;
        DoAbort = calls == 2;
    };
    // An aborted pass still returns true; only the missing hub events show that its offers were
    // dropped.
    EXPECT_TRUE(OnWorker([&] { return parser.ParseData(Answer(items), masks, Query(), false); }));
    EXPECT_EQ(asked, (QList<int>{1, 2}));  // before items 0 and 50
    EXPECT_TRUE(hub.Events.isEmpty());

    // Counting from -10, the two questions of the next pass give -9 and -8 and never reach the 2
    // that aborts.
    calls = -10;  // never aborts now
    // 51 items are the smallest number that brings a second question, the one before item 50.
    items.erase(items.begin() + 51, items.end());
    EXPECT_TRUE(OnWorker([&] { return parser.ParseData(Answer(items), masks, Query(), false); }));
    ASSERT_EQ(hub.Events.size(), 2);
    EXPECT_EQ(hub.Events[1].Offers.size(), 51);
}

TEST_F(ParsePassTest, PausesComeAfterEveryFiveHundredItemsTheLastAfterTheHandOver)
{
    json items = json::array();
    for (int i = 0; i < 1001; ++i)
        items.push_back(Car({{"intid", std::to_string(i)}}));
    int asked = 0;
    parser.AbortCallback = [&](TDataParserBase*, bool&) { ++asked; };
    // Per pause: the abort questions and the hand-over calls before it.
    QList<std::pair<int, qsizetype>> pauses;
    parser.PauseMs = 10;
    // Stands in for the real wait, so the test takes no extra time. The counts are written during
    // the pass and read only after OnWorker has joined the thread.
    parser.Pause = [&](int AMs) {
        EXPECT_EQ(AMs, 10);
        pauses.push_back({asked, hub.Events.size()});
    };
    EXPECT_TRUE(OnWorker([&] { return parser.ParseData(Answer(items), masks, Query(), false); }));
    // Questions before items 0, 50 and so on to 500 make 11 at the first pause, and those up to
    // item 1000 make 21 at the second. The third pause sees both hub events, so the hand-over has
    // finished on the main thread by then.
    EXPECT_EQ(pauses, (QList<std::pair<int, qsizetype>>{{11, 0}, {21, 0}, {21, 2}}));

    pauses.clear();
    asked = 0;
    hub.Events.clear();
    EXPECT_TRUE(OnWorker([&] { return parser.ParseData(Answer(json::array({Car({})})), masks, Query(), false); }));
    // One item never reaches the 500 mark, so only the pause after the hand-over is left.
    EXPECT_EQ(pauses, (QList<std::pair<int, qsizetype>>{{1, 2}}));
}

TEST_F(ParsePassTest, DistanceNeedsBothCoordinatesOfBothPoints)
{
    // A coordinate of 0 for the user counts as missing, just like an empty or null one in the
    // listing. The distance is then 0, and the offer is still handed over.
    struct {
        json Lat, Lon;
        double UserLat, UserLon;
        int Expected;
    } cases[] = {
        {"52.52", "13.405", 48.137, 11.575, 505}, {"52.52", "", 48.137, 11.575, 0},
        {"", "13.405", 48.137, 11.575, 0},        {nullptr, "13.405", 48.137, 11.575, 0},
        {"52.52", "13.405", 48.137, 0, 0},        {"52.52", "13.405", 0, 11.575, 0},
    };
    for (const auto& c : cases) {
        hub.Events.clear();
        TSearchQueryAll query = Query();
        query.UserLat = c.UserLat;
        query.UserLon = c.UserLon;
        const QByteArray answer = Answer(json::array({Car({{"lat", c.Lat}, {"lon", c.Lon}})}));
        EXPECT_TRUE(OnWorker([&] { return parser.ParseData(answer, masks, query, false); }));
        ASSERT_EQ(hub.Events.size(), 2);
        ASSERT_EQ(hub.Events[1].Offers.size(), 1);
        EXPECT_EQ(hub.Events[1].Offers[0]->Distance, c.Expected) << c.Lat.dump() << " " << c.Lon.dump();
    }
}

TEST_F(ParsePassTest, PricesSentAsJsonNumbersAreThoseNumbers)
{
    TObjectList<TKFZSearchEntry> capped;
    capped.push_back(OpenMask(30));
    // The upper limit is inclusive: the number 12500 passes and 12500.5 does not. The first pass
    // of each case uses the open masks, to read the price without the limit.
    capped.back()->CostsTo = QStringLiteral("12500");
    const TKFZSearchFilters cappedMasks = parser.PrepareSearches(std::move(capped));
    struct {
        json Price;
        double Costs;
        bool UnderTheCap;
    } cases[] = {{12500.5, 12500.5, false}, {12500, 12500, true}, {9999.99, 9999.99, true}, {"12500,5", 12500.5, true}};
    for (const auto& c : cases) {
        hub.Events.clear();
        const QByteArray answer = Answer(json::array({Car({{"price", c.Price}})}));
        EXPECT_TRUE(OnWorker([&] { return parser.ParseData(answer, masks, Query(), false); }));
        ASSERT_EQ(hub.Events.size(), 2);
        ASSERT_EQ(hub.Events[1].Offers.size(), 1);
        EXPECT_EQ(hub.Events[1].Offers[0]->Costs, c.Costs) << c.Price.dump();
        hub.Events.clear();
        EXPECT_TRUE(OnWorker([&] { return parser.ParseData(answer, cappedMasks, Query(), false); }));
        EXPECT_EQ(hub.Events[1].Offers.size(), c.UnderTheCap ? 1 : 0) << c.Price.dump();
    }
}

// Runs one-item passes against stored prices. SetUp fills the table first and then lets the parser
// load it; rows added after LoadPriceHistory are not part of that load.
class ParsePriceHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDBPriceHistory store(1);
        ASSERT_TRUE(store.IsEnabled());
        // Marketplace 1 keeps vehicle 123456 at 10000, marketplace 2 vehicle 4711 at 10000.
        ASSERT_GE(store.FDB->Exec(QStringLiteral("INSERT INTO \"stats\" (\"pid\", \"vid\", \"price\") VALUES (?, ?, ?)"),
                                  {1, 123456, 10000.0}), 0);
        ASSERT_GE(store.FDB->Exec(QStringLiteral("INSERT INTO \"stats\" (\"pid\", \"vid\", \"price\") VALUES (?, ?, ?)"),
                                  {2, 4711, 10000.0}), 0);
        Parser.PauseMs = 0;
        ASSERT_TRUE(Parser.LoadPriceHistory());
    }

    // The offers of a one-item pass.
    QList<std::shared_ptr<TKFZDataEntry>> Pass(const json& AItem, int ACarViewType, bool AEnabled = true)
    {
        TRecordingHub hub;
        const TKFZSearchFilters masks = Masks(Parser);
        EXPECT_TRUE(OnWorker([&] { return Parser.ParseData(Answer(json::array({AItem})), masks,
                                                           Query(ACarViewType), AEnabled); }));
        // An empty list can mean that no offer was claimed or that the hub did not get its two
        // events; callers that expect an offer therefore check the size first.
        return hub.Events.size() == 2 ? hub.Events[1].Offers : QList<std::shared_ptr<TKFZDataEntry>>();
    }

    // Declared before Parser, so it exists before the parser is built and before SetUp opens the
    // store, and it goes away last.
    qortest::TScopedDataHome Home;
    TKFZDataParser Parser;
};

json Marketplace1(const char* APrice, const char* AChanged)
{
    // The url carries the vehicle number 123456 of the stored row; the intid stays "a-77" and
    // would not match it.
    return Car({{"platform", "1"}, {"url", "https://www.example.de/auto/123456.html"}, {"price", APrice},
                {"haschanged", AChanged}});
}

TEST_F(ParsePriceHistoryTest, ChangedItemsPassOnlyWithANewPrice)
{
    // View type 3 drops a changed item whose price equals the stored 10000. At 9500 it passes and
    // takes the stored price along as OldCosts.
    EXPECT_TRUE(Pass(Marketplace1("10000", "1"), 3).isEmpty());
    const auto cheaper = Pass(Marketplace1("9500", "1"), 3);
    ASSERT_EQ(cheaper.size(), 1);
    EXPECT_EQ(cheaper[0]->OldCosts, 10000);
    EXPECT_EQ(Pass(Marketplace1("10000", "0"), 3).size(), 1);            // not changed: as in any mode
    EXPECT_TRUE(Pass(Marketplace1("9500", "1"), 3, false).isEmpty());    // price history switched off
    json market6 = Marketplace1("9500", "1");
    // No price is stored for marketplace 6, so view type 3 has nothing to compare and drops the
    // item. View type 0 lets it through with an old price of 0.
    market6["platform"] = "6";
    EXPECT_TRUE(Pass(market6, 3).isEmpty());
    const auto mode0 = Pass(market6, 0);
    ASSERT_EQ(mode0.size(), 1);
    EXPECT_EQ(mode0[0]->OldCosts, 0);
}

TEST_F(ParsePriceHistoryTest, OldPriceIsKeptOnlyWhenItDiffers)
{
    // The number 4711 in the url leads to the stored row of marketplace 2. An equal price leaves
    // OldCosts at 0, so 0 also stands for "no change".
    json same = Car({{"platform", "2"}, {"url", "https://www.example.de/angebot?id=4711"}, {"price", "10000"}});
    const auto unchanged = Pass(same, 0);
    ASSERT_EQ(unchanged.size(), 1);
    EXPECT_EQ(unchanged[0]->OldCosts, 0);
    same["price"] = "9000";
    const auto cheaper = Pass(same, 0);
    ASSERT_EQ(cheaper.size(), 1);
    EXPECT_EQ(cheaper[0]->OldCosts, 10000);
}

TEST_F(ParsePassTest, TruncatedAndCorruptedAnswersNeverCrash)
{
    const QByteArray answer = Answer(RecordedItems());
    // The fixed seed gives the same damaged inputs in every run, so a failure can be repeated.
    std::mt19937 random(4711);
    QList<QByteArray> inputs;
    // Cuts the answer at every seventh length, starting with 0, the empty answer.
    for (int length = 0; length < answer.size(); length += 7)
        inputs << answer.left(length);
    for (int n = 0; n < 300; ++n) {
        QByteArray corrupted = answer;
        // Up to four bytes change; a position may be hit twice or get the value it already had.
        for (int k = 0; k < 4; ++k)
            corrupted[int(random() % corrupted.size())] = char(random() % 256);
        inputs << corrupted;
    }
    OnWorker([&] {
        for (const QByteArray& input : inputs)
            parser.ParseData(input, masks, Query(3), true);
        return true;
    });
    // Whatever got through came as counters followed by offers.
    for (int i = 0; i < hub.Events.size(); ++i)
        EXPECT_EQ(hub.Events[i].IsCounters, i % 2 == 0);
}

} // namespace
