// The client of the parked-offer data service: request bodies cut into
// batches, the signed key, and the requests against the stand-in.

#include "QOR.Net.Parking.Update.API.h"
#include "StandIn.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// The ids are padded and the other numbers keep their digit count for the amounts used here, so
// all records are equally long and the byte limits can be worked out. Number 7 is 2_00000007 with
// price 10007 and time 1700000007.
std::vector<TQORParkingUpdateVehicle> Vehicles(int ACount, int AIdLength = 8)
{
    std::vector<TQORParkingUpdateVehicle> vehicles;
    for (int i = 0; i < ACount; ++i)
        vehicles.push_back({QStringLiteral("2_") + QString::number(i).rightJustified(AIdLength, QLatin1Char('0')),
                            10000.0 + i, 1700000000 + i});
    return vehicles;
}

// Returns the number of records in each body, in order. A body that is no JSON makes parse() throw
// and fails the test.
std::vector<std::size_t> Sizes(const QStringList& ABodies)
{
    std::vector<std::size_t> sizes;
    for (const QString& body : ABodies)
        sizes.push_back(json::parse(body.toStdString())["ids"].size());
    return sizes;
}

struct TBatchCase {
    const char* Name;
    int Records;
    int MaxItems;
    int MaxBytes;
    std::vector<std::size_t> Expected;
};

class ParkingBatches : public ::testing::TestWithParam<TBatchCase> {};

TEST_P(ParkingBatches, CutsWithoutLosingARecord)
{
    const TBatchCase& c = GetParam();
    const std::vector<TQORParkingUpdateVehicle> vehicles = Vehicles(c.Records);
    const QStringList bodies = BuildCheckVehiclesRequest(vehicles, c.MaxItems, c.MaxBytes);
    // In the BySize case a record with its comma takes 53 bytes, so n records make 53n + 9. 1159
    // of them are 61436 bytes and fit into 61440; one more would be 61489. The remaining 841 go
    // into a second body.
    EXPECT_EQ(Sizes(bodies), c.Expected);
    // In order, each body within the limits unless it holds one record.
    int next = 0;
    // A limit below 1 means the default of 61440 bytes. The ZeroLimits case needs the same rule
    // here, or its bodies would be measured against 0.
    const int maxBytes = c.MaxBytes < 1 ? 61440 : c.MaxBytes;
    for (const QString& body : bodies) {
        const json ids = json::parse(body.toStdString())["ids"];
        if (ids.size() > 1) {
            EXPECT_LE(UTF8ByteCount(body), maxBytes);
        }
        // next runs on across the bodies, so a record that is lost, doubled or out of order shifts
        // the comparison. The count after the loop catches records lost at the end.
        for (const json& id : ids)
            EXPECT_EQ(QString::fromStdString(id["srcid"].get<std::string>()), vehicles[std::size_t(next++)].SrcID);
    }
    EXPECT_EQ(next, c.Records);
}

// A record is 52 bytes and a body 11 more: 70 bytes hold one, 130 two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParkingBatches,
    ::testing::Values(TBatchCase{"Empty", 0, 200, 61440, {}}, TBatchCase{"OneOver", 201, 200, 61440, {200, 1}},
                      TBatchCase{"Exact", 400, 200, 61440, {200, 200}},
                      TBatchCase{"ZeroLimits", 201, 0, 0, {200, 1}},
                      TBatchCase{"OnePerBody", 3, 200, 70, {1, 1, 1}},
                      TBatchCase{"TwoPerBody", 5, 200, 130, {2, 2, 1}},
                      TBatchCase{"BySize", 2000, 2000, 61440, {1159, 841}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ParkingBodies, CheckBodyIsCompactAsciiWithWholePrices)
{
    const QString body = CheckVehiclesToJSON({{QStringLiteral("12_Kö1234567"), 12500, 1700000000}, {"2_1234567", 9999.5, 1}});
    EXPECT_EQ(body, QStringLiteral(R"({"ids":[{"srcid":"12_K\u00f61234567","price":12500,"ts":1700000000},)"
                                   R"({"srcid":"2_1234567","price":9999.5,"ts":1}]})"));
}

TEST(ParkingBodies, UpdateBodyHasPriceOnlyWhenSeen)
{
    const json body = json::parse(BrowserUpdatesToJSON({{"1_123456789", 0, 5, true, "deleted"},
                                                        {"1_223456789", 12500, 6, false, "available"}})
                                      .toStdString());
    const json& deleted = body["ids"][0];
    // A price of 0 means that none was seen, and the field is left out instead of being sent as 0.
    EXPECT_FALSE(deleted.contains("price"));
    EXPECT_EQ(deleted["source"], "browser");
    EXPECT_EQ(deleted["isdeleted"], true);
    EXPECT_EQ(deleted["status"], "deleted");
    // dump() shows how the number was written. Compared as numbers, 12500 and 12500.0 would be
    // equal.
    EXPECT_EQ(body["ids"][1]["price"].dump(), "12500");
    EXPECT_EQ(body["ids"][1]["isdeleted"], false);
}

TEST(ParkingBodies, OversizedRecordGetsABodyOfItsOwn)
{
    std::vector<TQORParkingUpdateVehicle> vehicles = Vehicles(3);
    vehicles[1].SrcID = QStringLiteral("2_") + QString(300, QLatin1Char('9'));
    // Two ordinary records need 115 bytes and would fit into 200, but the long one stands between
    // them and exceeds the limit by itself. As the order is kept, the first body closes before it
    // and the third starts after it; the record is neither dropped nor cut.
    EXPECT_EQ(Sizes(BuildCheckVehiclesRequest(vehicles, 200, 200)), (std::vector<std::size_t>{1, 1, 1}));
}

TEST(ParkingApiKey, IgnoresTheCaseOfTheUser)
{
    const QString key = BuildApiKey(QStringLiteral("User"));
    EXPECT_EQ(key, BuildApiKey(QStringLiteral("user")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^user:[0-9a-f]{64}$")).match(key).hasMatch()) << key.toStdString();
    // The key is the user in small letters, a colon and the HMAC of that name. mid(5) skips
    // "user:". The message comes first in the call and the signing key second.
    EXPECT_EQ(HMACSHA256Hex(QStringLiteral("user"), TQORParkingUpdateAPI::SigningKey()), key.mid(5));
}

TEST(ParkingApiKey, HmacOfAKnownVector)
{
    // RFC 4231, test case 2.
    EXPECT_EQ(HMACSHA256Hex(QStringLiteral("what do ya want for nothing?"), QStringLiteral("Jefe")),
              QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
}

class ParkingService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        StandIn.WriteData(QStringLiteral("parkingservice.json"),
                          R"({"2_12345678": {"price": 9500, "isdeleted": false}, "12_87654321": {"isdeleted": true}})");
    }
    qortest::TStandIn StandIn{true};
    TQORParkingUpdateAPI Api;
};

TEST_F(ParkingService, CheckAnswersFromTheTableAndKeepsTheBody)
{
    const QString body = CheckVehiclesToJSON({{"2_12345678", 10000, 1}, {"12_87654321", 500, 2}, {"2_99999999", 1, 3}});
    const TQORParkingAPIResult result = Api.ExecuteCheck(body, QStringLiteral("Demo"));
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    const json answer = json::parse(result.Text.toStdString());
    ASSERT_EQ(answer["results"].size(), 3u);
    EXPECT_EQ(answer["results"][0]["price"], 9500);
    EXPECT_EQ(answer["results"][1]["isdeleted"], true);
    EXPECT_EQ(answer["results"][2]["pending"], true);
    // Compares the text as received, so the body must reach the service without being written anew
    // on the way.
    EXPECT_EQ(QString::fromUtf8(StandIn.Received(QStringLiteral("check-vehicles"))), body);
}

TEST_F(ParkingService, UpdateIsKept)
{
    const QString body = BrowserUpdatesToJSON({{"1_123456789", 0, 5, true, "deleted"}});
    ASSERT_TRUE(Api.ExecuteUpdate(body, QStringLiteral("demo")).Ok);
    EXPECT_EQ(QString::fromUtf8(StandIn.Received(QStringLiteral("update-vehicles"))), body);
}

TEST_F(ParkingService, FailuresAreReportedNotSwallowed)
{
    const QString body = CheckVehiclesToJSON({{"2_12345678", 10000, 1}});
    StandIn.SetFault(QStringLiteral("/check-vehicles"), QStringLiteral("status:500"));
    TQORParkingAPIResult result = Api.ExecuteCheck(body, QStringLiteral("demo"));
    EXPECT_FALSE(result.Ok);
    // Only the start of the message is fixed; it carries the HTTP status in brackets.
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("API Request fehlgeschlagen: (500)"))) << result.Error.toStdString();
    // An empty fault takes the earlier one back, so the next failure comes from the stopped
    // service alone. No HTTP answer exists then, and the expected text ends at the opening bracket
    // because the number in it is not fixed.
    StandIn.SetFault(QStringLiteral("/check-vehicles"), QString());
    StandIn.Stop();
    result = Api.ExecuteCheck(body, QStringLiteral("demo"));
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("API Request fehlgeschlagen: ("))) << result.Error.toStdString();
}

}  // namespace
