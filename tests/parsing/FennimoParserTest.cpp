// The partner sale service's vehicle list, handed offer by offer to the hub.

#include "ParsingTestSupport.h"

#include "QOR.Data.Parser.Fennimo.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// Takes the partner offers on the main thread and notes the parser's
// pauses between them.
class TPartnerHub : public TParserHub {
public:
    // The hub registers itself for the whole program and is taken out again by the destructor, so
    // one may exist at a time. Tests declare it before the parser, which is therefore destroyed
    // first.
    TPartnerHub() { SetParserHub(this); }
    ~TPartnerHub() override { SetParserHub(nullptr); }

    QStringList Events;  // "pause 20" and the offers' ids, in order
    TObjectList<TFennimoDataEntry> Offers;
    QString ThrowFor;  // the id of an offer the hub fails on after taking it

    void UMCOUNT_NOTIFY(const TCountThreadNotify&) override {}
    void UMNEW_DATA_ENTRY(const TParserDataList&) override {}
    // The entry is owned from here on. If the hub throws, the unique_ptr frees the entry during
    // unwinding, so a failed offer shows up in Events but not in Offers.
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry) override
    {
        // The parser runs on a worker thread in these tests, so this fails if an offer is handed
        // over without changing to the main thread.
        EXPECT_TRUE(qor::IsMainThread());
        // Noted before the move below, after which DataEntry is null.
        Events << DataEntry->IntID;
        if (DataEntry->IntID == ThrowFor)
            throw std::runtime_error("the hub fails");
        Offers.push_back(std::move(DataEntry));
    }
};

ordered_json Vehicle(const std::string& AId)
{
    // The id is repeated in both addresses, so a test can tell which vehicle a field came from.
    // The date has no seconds, and build and power are raw codes and numbers that the parser still
    // has to translate.
    return {{"intid", AId}, {"date", "2024-05-01 12:30"}, {"url", "https://partner.example/" + AId},
            {"picurl", "https://partner.example/" + AId + ".jpg"}, {"build", "6"}, {"carlabel", "VW Golf"},
            {"kilometer", "125.000"}, {"constructionyear", "06/2015"}, {"power", "55"},
            {"description", "Scheckheftgepflegt"}};
}

ordered_json List(int ACount)
{
    // Stated as an object because a default json value is null. List(6) names its members z9 down
    // to z4, so a container that sorted them would hand over v6 first.
    ordered_json list = ordered_json::object();
    // Member names out of order: the vehicles come in the text's order.
    for (int i = 1; i <= ACount; ++i)
        list["z" + std::to_string(10 - i)] = Vehicle("v" + std::to_string(i));
    return list;
}

bool Parse(TFennimoDataParser& AParser, TPartnerHub& AHub, const QString& AData)
{
    // Notes the pause instead of waiting. The hub is captured by reference and must live as long
    // as the parser may call this.
    AParser.Pause = [&AHub](int AMs) { AHub.Events << QStringLiteral("pause %1").arg(AMs); };
    // ParseData runs away from the main thread, and its result is passed back to the test.
    return parsingtest::OnWorker([&] { return AParser.ParseData(AData); });
}

QString Text(const ordered_json& AJson)
{
    return QString::fromStdString(AJson.dump());
}

TEST(PartnerList, SixVehiclesPauseBeforeTheFirstAndTheSixth)
{
    TPartnerHub hub;
    TFennimoDataParser parser;
    // False is the result even though all six offers arrive, so it must not be read as a sign of
    // failure.
    EXPECT_FALSE(Parse(parser, hub, Text(List(6))));
    // A pause comes before each group of five: ahead of v1, then ahead of v6. The order of Events
    // also shows that v5 was delivered before the second pause began.
    const QStringList expected = {QStringLiteral("pause 20"), QStringLiteral("v1"), QStringLiteral("v2"),
                                  QStringLiteral("v3"), QStringLiteral("v4"), QStringLiteral("v5"),
                                  QStringLiteral("pause 20"), QStringLiteral("v6")};
    EXPECT_EQ(hub.Events, expected);
}

TEST(PartnerList, AVehicleBecomesAPartnerOffer)
{
    TPartnerHub hub;
    TFennimoDataParser parser;
    // A braced name and value pair makes an object here, not an array, and the parser needs an
    // object.
    ordered_json list = {{"a", Vehicle("v1")}};
    Parse(parser, hub, Text(list));
    ASSERT_EQ(hub.Offers.size(), 1u);
    const TFennimoDataEntry& e = *hub.Offers[0];
    EXPECT_EQ(e.IntID, QStringLiteral("v1"));
    // The vehicle has no platform field, so this number is set by the parser itself.
    EXPECT_EQ(e.fMarketplace, 100);
    EXPECT_EQ(qor::FromDateTime(e.Date), QDateTime(QDate(2024, 5, 1), QTime(12, 30)));
    EXPECT_EQ(e.PicURL, QStringLiteral("https://partner.example/v1.jpg"));
    // The expected name comes from the same converter, so the check after it is needed: two empty
    // texts would be equal as well.
    EXPECT_EQ(e.Build, TIConvertHandling().ConvertBodyType(QStringLiteral("6"), false));
    EXPECT_FALSE(e.Build.isEmpty());
    EXPECT_EQ(e.CarLabel, QStringLiteral("VW Golf"));
    // The offer type has its own CarLabel, which hides the one inherited from TDataEntry. The
    // inherited field has to be named explicitly and stays empty.
    EXPECT_TRUE(e.TDataEntry::CarLabel.isEmpty());
    EXPECT_EQ(e.Kilometer, QStringLiteral("125.000"));
    EXPECT_EQ(e.ConstructionYear, QStringLiteral("06/2015"));
    // 55 kW * 1.36 = 74.8, rounded to 75 PS.
    EXPECT_EQ(e.Power, QStringLiteral("55 (75 PS)"));
    EXPECT_EQ(e.Description, QStringLiteral("Scheckheftgepflegt"));
}

TEST(PartnerList, DateByPositionOrNow)
{
    const QDateTime now(QDate(2026, 1, 2), QTime(8, 15, 30));
    // With the clock fixed, the fallback to the current time can be compared exactly.
    qor::SetClock(std::make_shared<qor::TFixedClock>(now));
    const std::pair<const char*, QDateTime> cases[] = {
        {"2024-05-01 12:30", QDateTime(QDate(2024, 5, 1), QTime(12, 30))},
        {"2024/05/01T12:30:45", QDateTime(QDate(2024, 5, 1), QTime(12, 30))},
        {"", now},
        {"2024-05-01", now},
        {"2024-02-30 12:30", now},
        {"2024-05-01 25:00", now},
    };
    TFennimoDataParser parser;
    // FillEntry is called directly, so neither hub nor worker is needed. Seconds in the text are
    // dropped (12:30:45 gives 12:30), while the fallback keeps the seconds of the clock.
    for (const auto& [text, expected] : cases) {
        ordered_json v = Vehicle("v");
        v["date"] = text;
        EXPECT_EQ(qor::FromDateTime(parser.FillEntry(v)->Date), expected) << text;
    }
    // The clock is shared by the whole program and has to be put back for later tests. The loop
    // uses EXPECT, not ASSERT, so a failing row still gets here.
    qor::SetClock(nullptr);
}

TEST(PartnerList, AnswersThatHandNothingOver)
{
    // The array holds a complete vehicle and still yields nothing, because the vehicles are
    // expected as members of an object. The last text is cut off in the middle and must not raise
    // an exception out of ParseData.
    for (const QString& data : {QStringLiteral("no-data"), QString(), QStringLiteral("{}"),
                                Text(ordered_json::array({Vehicle("v1")})), QStringLiteral("{\"a\": ")}) {
        TPartnerHub hub;
        TFennimoDataParser parser;
        EXPECT_FALSE(Parse(parser, hub, data)) << data.toStdString();
        EXPECT_TRUE(hub.Offers.empty()) << data.toStdString();
    }
}

// A vehicle that is no object, and an offer the hub fails on, cost only
// themselves; the failed offer is the hub's and goes with the failure.
TEST(PartnerList, FailuresCostOnlyTheirVehicle)
{
    TPartnerHub hub;
    hub.ThrowFor = QStringLiteral("v2");
    TFennimoDataParser parser;
    // The text under "b" is skipped before it becomes an offer, whereas v2 becomes one and fails
    // inside the hub. Both lie between good vehicles, so v3 proves that the loop goes on after
    // each kind of failure.
    ordered_json list = {{"a", Vehicle("v1")}, {"b", "kein Fahrzeug"}, {"c", Vehicle("v2")}, {"d", Vehicle("v3")}};
    EXPECT_FALSE(Parse(parser, hub, Text(list)));
    ASSERT_EQ(hub.Offers.size(), 2u);
    EXPECT_EQ(hub.Offers[0]->IntID, QStringLiteral("v1"));
    EXPECT_EQ(hub.Offers[1]->IntID, QStringLiteral("v3"));
}

TEST(PartnerList, WithoutAHubTheOffersGo)
{
    TFennimoDataParser parser;
    // An empty Pause has to be tolerated, as does the lack of a hub. The parser runs on the
    // calling thread here.
    parser.Pause = nullptr;
    EXPECT_FALSE(parser.ParseData(Text(List(3))));
}

} // namespace
