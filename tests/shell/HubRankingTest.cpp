// The hub's side of the price ranking and the top offers: switched on with
// the account data, the kept copies of new car offers, the hand-over to
// the window's tables and their clean-up by age, and a shut-down while a
// pass waits for a slow service.

#include "HubFakes.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.DirectCall.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.Timer.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using hubtest::TFakeView;
using hubtest::TRecordingParts;

// The manual clock starts here, and ages in the tests are counted back from this moment, so no
// result depends on the real time.
const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0));

class HubRanking : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        // The server address and the clock have to be in place before the hub is built, since its
        // services take their time and data from them.
        hubtest::UseAsDataServer(StandIn);
        Time = qor::TManualTime::Install(Start);
        Hub = std::make_unique<TDMMain>(std::make_unique<TRecordingParts>());
        Hub->SetView(&View);
    }
    void TearDown() override
    {
        // The hub goes while the manual clock is still installed. A test may have reset it
        // already, which makes this a harmless second reset.
        Hub.reset();
        Time->Uninstall();
    }

    void AccountData()
    {
        TUserData user;
        user.Name = QStringLiteral("demo");
        user.Status = true;
        Hub->OnGetUserData(user, qor::NowDateTime());
    }
    // Makes the offers as the parser would deliver them: id 102 becomes an entry with ID 102 and
    // IntID "offer102", paired with the notify that names its class.
    static TParserDataList Batch(TSearchEntryType AType, const QList<int>& AListingIDs)
    {
        TDataThreadNotify notify;
        notify.VehicleType = AType;
        TParserDataList batch;
        for (int id : AListingIDs) {
            std::unique_ptr<TDataEntry> offer = NewOfferOfClass(AType);
            offer->ID = id;  // the feed's listing id, before the database's id replaces it
            offer->IntID = QStringLiteral("offer%1").arg(id);
            offer->CarLabel = QStringLiteral("Angebot");
            batch.push_back(std::make_unique<TParserData>(std::move(offer), notify));
        }
        return batch;
    }
    // The age counts back from Start, not from the clock's present time, so it is exact only until
    // a test advances the clock.
    static std::unique_ptr<TDataEntry> Dated(const QString& AIntID, qint64 ASecondsAgo)
    {
        auto car = std::make_unique<TKFZDataEntry>();
        car->IntID = AIntID;
        car->Date = qor::ToDateTime(Start.addSecs(-ASecondsAgo));
        return car;
    }
    QStringList TableIDs(THubTable ATable) const
    {
        QStringList ids;
        for (const auto& entry : View.Tables.at(ATable))
            ids << entry->IntID;
        return ids;
    }

    qortest::TStandIn StandIn;
    qortest::TScopedDataHome Home;
    std::shared_ptr<qor::TManualTime> Time;
    TFakeView View;
    std::unique_ptr<TDMMain> Hub;
};

TEST_F(HubRanking, TheAccountDataSwitchesTheServicesOnAndTheShutDownOff)
{
    ASSERT_TRUE(Hub->PriceRanking() && Hub->TOPOffers());
    EXPECT_FALSE(Hub->PriceRanking()->SwitchedOn());
    // Switched off before the account data comes, so the same data turns on the ranking but not
    // the top offers.
    Hub->CurrentProperties().EnableTOPOffers = false;
    AccountData();
    EXPECT_TRUE(Hub->PriceRanking()->Enabled());
    EXPECT_EQ(Hub->PriceRanking()->Timer().Interval(), TQORPriceRanking::FirstPassMs);
    EXPECT_FALSE(Hub->TOPOffers()->SwitchedOn());
    Hub->CurrentProperties().EnableTOPOffers = true;
    // The options are read again each time account data arrives; setting the property alone is not
    // what this test relies on.
    AccountData();
    EXPECT_TRUE(Hub->TOPOffers()->Enabled());
    Hub->BeginShutdown();
    EXPECT_FALSE(Hub->PriceRanking()->SwitchedOn());
    EXPECT_FALSE(Hub->TOPOffers()->SwitchedOn());
}

TEST_F(HubRanking, CarOffersTheListTookAreKeptOnceWhileTheRankingIsOn)
{
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {101}));
    EXPECT_TRUE(Hub->TempVehicles().empty()) << "the ranking is still off";
    AccountData();
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {102, 103}));
    Hub->UMNEW_DATA_ENTRY(Batch(seBike, {104}));
    // 101 came before the ranking was on and 104 is a bike, which leaves 102 and 103. The key is
    // the feed's listing id, not the database's.
    TTempVehicles& kept = Hub->TempVehicles();
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_TRUE(kept.contains(102));
    EXPECT_EQ(kept.at(102)->IntID, "offer102");
    EXPECT_NE(kept.at(102).get(), View.Cars[sePKW].FindOffer(QStringLiteral("offer102"))) << "a copy of its own";
}

TEST_F(HubRanking, RatingsGoToTheCarListAndOffersToTheirTables)
{
    Hub->UpdatePriceRanking(7, QStringLiteral("12500,5"));
    // The price goes through as text, with its decimal comma unchanged.
    EXPECT_EQ(View.Cars[sePKW].Rated, QStringList{"7 12500,5"});
    Hub->AddRankingEntry(Dated(QStringLiteral("r1"), 0));
    Hub->AddTopOffersEntry(Dated(QStringLiteral("t1"), 0));
    EXPECT_EQ(TableIDs(htPriceRanking), QStringList{"r1"});
    EXPECT_EQ(TableIDs(htTopOffers), QStringList{"t1"});
    EXPECT_TRUE(Hub->TopOffersShows(QStringLiteral("t1")));
    EXPECT_FALSE(Hub->TopOffersShows(QStringLiteral("r1")));
}

TEST_F(HubRanking, TheCleanUpRemovesRowsOfSixtyAndTenWholeMinutes)
{
    // Both sides of each limit, in seconds: 3599 are 59 whole minutes and stay in the ranking,
    // 3600 are 60 and go. For the top offers 599 are 9 and stay, 600 are 10 and go.
    for (const auto& [id, secondsAgo] : {std::pair{"new", 0}, std::pair{"59:59", 3599}, std::pair{"60:00", 3600},
                                         std::pair{"9:59", 599}, std::pair{"10:00", 600}}) {
        Hub->AddRankingEntry(Dated(QString::fromLatin1(id), secondsAgo));
        Hub->AddTopOffersEntry(Dated(QString::fromLatin1(id), secondsAgo));
    }
    bool finished = false;
    Hub->PriceRankingDoAutoDelete(finished);
    EXPECT_TRUE(finished);
    // New rows go on top, so the table reads in the reverse order of adding, with only "60:00"
    // missing.
    EXPECT_EQ(TableIDs(htPriceRanking), (QStringList{"10:00", "9:59", "59:59", "new"}));
    Hub->TOPOffersDoAutoDelete(finished);
    EXPECT_EQ(TableIDs(htTopOffers), (QStringList{"9:59", "new"}));
}

TEST_F(HubRanking, AShutDownDuringASlowPassEndsWithinTheWaitOfTheServices)
{
    // Both addresses are slowed, so whichever service asks first is held in the middle of its
    // pass.
    StandIn.SetFault(QStringLiteral("/data"), QStringLiteral("slow:5000"));
    StandIn.SetFault(QStringLiteral("/data/"), QStringLiteral("slow:5000"));
    Hub->CurrentProperties().EnableTOPOffers = true;
    AccountData();
    Hub->TempVehicles().emplace(5, Dated(QStringLiteral("k5"), 0));
    // Moving the manual clock sets off the first passes at once, without ten seconds of real
    // waiting.
    Time->AdvanceSecs(10);
    ASSERT_TRUE(Hub->PriceRanking()->PassRunning());
    ASSERT_TRUE(Hub->TOPOffers()->PassRunning());
    // A pass's request has reached the stand-in, which holds it back.
    ASSERT_TRUE(qortest::WaitFor(
        [&] { return StandIn.Slowed(QStringLiteral("/data")) + StandIn.Slowed(QStringLiteral("/data/")) > 0; }, 10000));
    // Measures real time, which the manual clock does not affect; the limit below is about how
    // long the destructor truly blocks.
    QElapsedTimer took;
    took.start();
    Hub.reset();
    EXPECT_LT(took.elapsed(), TQORPassService::ReleaseWaitMs) << "the passes were cut short, not waited out";
    EXPECT_TRUE(View.Tables[htPriceRanking].empty());
}

}  // namespace
