// The watch over the parked offers in the main window: the bulk answer,
// prices, the update queue against the stand-in, the throttle and the
// rules of which offer is due, on a fixed clock.

#include "MainWindowFixture.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace mainwindowtest;

namespace {

using json = nlohmann::json;

// Noon local time. Dates and ages in these tests are counted from this instant, so a run gives the
// same result on any day.
const QDateTime ClockNow(QDate(2026, 3, 5), QTime(12, 0));

// The cast makes the product 64 bits wide. MinutesAgo(60) is 11:00 on ClockNow's day, as a
// TDateTime.
TDateTime MinutesAgo(int AMinutes)
{
    return qor::ToDateTime(ClockNow.addSecs(-60 * qint64(AMinutes)));
}

// Two kinds of time are kept apart here: the fixed clock gives dates such as a listing's age, and
// Tick feeds the throttle. Moving Tick therefore ages no car, and a fixed date does not hold back
// the throttle.
class ParkingWatch : public TMainWindowTest {
protected:
    void SetUp() override
    {
        // The clock goes in before the base class builds anything, so code that asks for the time
        // during set-up already gets ClockNow.
        qor::SetClock(std::make_shared<qor::TFixedClock>(ClockNow));
        TMainWindowTest::SetUp();
        LoggedIn();
        Hub->OnGetUserData({QStringLiteral("Demo"), QString(), true}, 0);
        Watch = Main->ParkingWatch;
        // The lambda reads Tick anew on each call, so a test lets time pass by adding to Tick.
        Watch->Ticks = [this] { return Tick; };
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base tears down first, while the fixed clock is still in
        // place.
        TMainWindowTest::TearDown();
        qor::SetClock(nullptr);
    }

    // A parked car of AMarketplace with the marketplace id AId.
    TDataEntry* Park(int AID, int AMarketplace, const QString& AId, double ACosts, int AListedMinutesAgo = 600)
    {
        // The list takes the car over, so the pointer must not be used after the move. The
        // function hands back the one read from the row, which is good as long as the row exists.
        auto car = std::make_unique<TKFZDataEntry>();
        car->ID = AID;
        car->IntID = QStringLiteral("p%1").arg(AID);
        car->fMarketplace = TMarketPlaces(AMarketplace);
        car->Costs = ACosts;
        car->IsParked = true;
        car->Date = MinutesAgo(AListedMinutesAgo);
        // The marketplace id goes in through the address alone, in the form of its marketplace.
        // The source id used later, such as 2_12345678, joins the marketplace code and this id.
        // Code 5 falls to the default branch.
        switch (AMarketplace) {
        case 1: car->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=") + AId); break;
        case 2: car->SetURL(QStringLiteral("https://www.autoscout24.de/angebote/x?id=") + AId); break;
        case 12: car->SetURL(QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/x/") + AId + "-216-1"); break;
        default: car->SetURL(QStringLiteral("https://www.quoka.de/a") + AId); break;
        }
        TQORDataEntry* row = Main->ParkingPage().Lists()[sePKW]->AddDataEntry(std::move(car), dmCars, true);
        return row->fCarsData.get();
    }

    // Returns at once if no flush is running, so call it after the flush has been started. A flush
    // that does not end within 20 seconds fails the test but does not stop it.
    void WaitUntilSent()
    {
        EXPECT_TRUE(qortest::WaitFor([this] { return !Watch->Flushing(); }, 20000));
    }

    TMainParkingWatch* Watch = nullptr;
    // Milliseconds. The start lies well above an hour's 3600000, so a time shortly before Tick is
    // still positive.
    qint64 Tick = 10000000;
};

// Both cars carry the same bare id, 12345678, so the marketplace code in front is all that tells
// them apart. A match on the bare id would give the car of marketplace 2 the deletion meant for
// marketplace 12.
TEST_F(ParkingWatch, BulkAnswerChangesOnlyTheRowsOfItsMarketplace)
{
    TDataEntry* scout = Park(1, 2, "12345678", 10000);
    TDataEntry* classifieds = Park(2, 12, "12345678", 7000);
    const std::vector<TParkingCheckResult> results = TMainParkingWatch::ReadCheckAnswer(QStringLiteral(
        R"({"results":[{"srcid":"2_12345678","price":9500,"isdeleted":false},)"
        R"({"srcid":"12_12345678","price":7000,"isdeleted":true},{"srcid":"2_12345678","price":1,"pending":true}]})"));
    // The pending element is read like the others and is dropped later, when the results are
    // applied: its price of 1 would otherwise replace the 9500 set by the first element.
    ASSERT_EQ(results.size(), 3u);
    Watch->ApplyCheckResults(results);
    EXPECT_EQ(scout->Costs, 9500);
    EXPECT_FALSE(scout->IsDeleted);
    EXPECT_EQ(classifieds->Costs, 7000);
    EXPECT_TRUE(classifieds->IsDeleted);
    // One price changed, from 10000 to 9500, and one car became deleted. The 7000 for the second
    // car equals its old price and does not count as an update.
    EXPECT_EQ(Hub->ParkingUpdated, 1);
    EXPECT_EQ(Hub->ParkingDeleted, 1);
    EXPECT_GT(classifieds->LastUpdate, 0);
    // The same answer an hour later is no news.
    Watch->ApplyCheckResults(results);
    // The counters stay because the price is already 9500 and the car is already marked deleted.
    EXPECT_EQ(Hub->ParkingUpdated, 1);
    EXPECT_EQ(Hub->ParkingDeleted, 1);
    // The service knows the listing is back.
    Watch->ApplyCheckResults({{QStringLiteral("12_12345678"), 7000, false, false}});
    // IsDeleted works both ways: a result that is neither deleted nor pending clears a mark set
    // earlier.
    EXPECT_FALSE(classifieds->IsDeleted);
    // An empty list, here also with blanks in the text, gives an empty vector.
    EXPECT_TRUE(TMainParkingWatch::ReadCheckAnswer(QStringLiteral(R"({ "results": []})")).empty());
}

TEST(ParkingCheckAnswer, ReadsFlagsOfAnyFormAndSkipsOnlyABadElement)
{
    // The rules behind the rows: a number counts as true unless it is 0, so 2.5 is true; null is
    // false; a string is read without regard to case or outer blanks. A word such as "ja", an
    // array or an object cannot be read as a flag and costs the whole element.
    const struct {
        const char* Flags;
        int Deleted;  // -1: the element is skipped
        bool Pending;
    } cases[] = {
        {R"("isdeleted":true)", 1, false},
        {R"("isdeleted":false,"pending":true)", 0, true},
        {R"("isdeleted":0)", 0, false},
        {R"("isdeleted":1,"pending":0)", 1, false},
        {R"("isdeleted":2.5)", 1, false},
        {R"("isdeleted":null,"pending":null)", 0, false},
        {R"("isdeleted":"1","pending":"0")", 1, false},
        {R"("isdeleted":"false","pending":"true")", 0, true},
        {R"("isdeleted":" TRUE ")", 1, false},
        {R"("isdeleted":"ja")", -1, false},
        {R"("isdeleted":[true])", -1, false},
        {R"("pending":{"x":1})", -1, false},
    };
    for (const auto& c : cases) {
        // The bad element sits between two good ones, which are still read.
        const QString answer = QStringLiteral(R"({"results":[{"srcid":"2_1","isdeleted":true},)"
                                              R"({"srcid":"2_2","price":9500,%1},{"srcid":"2_3","pending":true}]})")
                                   .arg(QString::fromUtf8(c.Flags));
        const std::vector<TParkingCheckResult> results = TMainParkingWatch::ReadCheckAnswer(answer);
        // A bad flag leaves two results, a readable one three. Stopping here on a wrong count
        // keeps the index accesses below within the vector.
        ASSERT_EQ(results.size(), c.Deleted < 0 ? 2u : 3u) << c.Flags;
        EXPECT_EQ(results.front().SrcID, "2_1");
        EXPECT_TRUE(results.front().IsDeleted);
        EXPECT_EQ(results.back().SrcID, "2_3");
        EXPECT_TRUE(results.back().Pending);
        // With the middle element skipped, results[1] is already 2_3, so the checks on 2_2 would
        // look at the wrong element.
        if (c.Deleted < 0)
            continue;
        EXPECT_EQ(results[1].SrcID, "2_2");
        EXPECT_EQ(results[1].Price, 9500);
        EXPECT_EQ(results[1].IsDeleted, c.Deleted == 1) << c.Flags;
        EXPECT_EQ(results[1].Pending, c.Pending) << c.Flags;
    }
}

// The return value says whether the price was taken as new. 9999.995 is half a cent from 10000 and
// counts as equal, 0 is not accepted as a price, and 9500 is a change.
TEST_F(ParkingWatch, PricesWithinACentAreTheSame)
{
    TDataEntry* car = Park(1, 2, "12345678", 10000);
    EXPECT_FALSE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 9999.995, true, qor::ToDateTime(ClockNow)));
    EXPECT_FALSE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 0, true, qor::ToDateTime(ClockNow)));
    EXPECT_TRUE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 9500, true, qor::ToDateTime(ClockNow)));
    EXPECT_EQ(car->OldCosts, 10000);
    ASSERT_EQ(car->PriceHistory.Count(), 1);
    // The history receives the price that was replaced, 10000, under the date of the change, while
    // the new price becomes the car's Costs.
    EXPECT_EQ(car->PriceHistory.Items(0).Price, 10000);
    EXPECT_EQ(car->PriceHistory.Items(0).Date, qor::ToDateTime(ClockNow));
    EXPECT_TRUE(Main->ParkingPage().Lists()[sePKW]->Items().Row(0)->CostsChanged);
}

// After the drop from 10000 to 9500, a 10000 with the fourth argument true is the replaced price
// coming round again and is refused. With false the same 10000 is accepted, so the source of a
// price decides and not its amount alone.
TEST_F(ParkingWatch, ServiceRepeatingTheOldMobilePriceIsIgnored)
{
    TDataEntry* car = Park(1, 1, "123456789", 10000);
    ASSERT_TRUE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 9500, false, qor::ToDateTime(ClockNow)));
    EXPECT_FALSE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 10000, true, qor::ToDateTime(ClockNow)));
    EXPECT_TRUE(Watch->UpdateParkedPrice(*car, {sePKW, 1}, 10000, false, qor::ToDateTime(ClockNow)));
}

TEST_F(ParkingWatch, HiddenCheckResultsAreQueued)
{
    TDataEntry* removed = Park(1, 1, "123456789", 10000);
    // Already marked before the check, so the result is no news to the hub and ParkingDeleted
    // stays 0. The record is queued for the service all the same.
    removed->IsDeleted = true;
    TDataEntry* cheaper = Park(2, 1, "223456789", 10000);
    Watch->MobileParkingBrowserCheckResult({sePKW, 1}, mpbcsDeleted, 0, false);
    Watch->MobileParkingBrowserCheckResult({sePKW, 2}, mpbcsAvailable, 9000, false);
    // No car has the ID 99: the result is dropped, which leaves two records in the queue and not
    // three.
    Watch->MobileParkingBrowserCheckResult({sePKW, 99}, mpbcsDeleted, 0, false);
    EXPECT_EQ(Hub->ParkingDeleted, 0);
    EXPECT_EQ(Hub->ParkingUpdated, 1);
    EXPECT_EQ(cheaper->Costs, 9000);
    const std::vector<TQORParkingBrowserUpdate> queued = Watch->QueuedUpdates();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].SrcID, QStringLiteral("1_123456789"));
    EXPECT_EQ(queued[0].Status, QStringLiteral("deleted"));
    EXPECT_TRUE(queued[0].IsDeleted);
    EXPECT_EQ(queued[1].Price, 9000);
    EXPECT_EQ(queued[1].Status, QStringLiteral("available"));
    // Local time read as UTC, as the service expects.
    EXPECT_EQ(queued[1].Timestamp, QDateTime(ClockNow.date(), ClockNow.time(), Qt::UTC).toSecsSinceEpoch());
    // Two records are too few to be sent at once, so they wait for the timer.
    EXPECT_TRUE(Watch->FMobileParkingBrowserUpdateTimer.isActive());
    EXPECT_EQ(Watch->FMobileParkingBrowserUpdateTimer.interval(), TMainParkingWatch::UpdateQueueWaitMs);
}

TEST_F(ParkingWatch, TheTwentyFifthRecordSendsAtOnce)
{
    qortest::TStandIn service(true);
    TQORServiceConfig::Reload();
    for (int i = 0; i < 25; ++i)
        Park(i + 1, 1, QString::number(300000000 + i), 10000);
    for (int i = 0; i < 24; ++i)
        Watch->MobileParkingBrowserCheckResult({sePKW, i + 1}, mpbcsDeleted, 0, false);
    // One short of the limit: nothing is sent yet, and the records stay queued.
    EXPECT_EQ(Watch->QueuedUpdates().size(), 24u);
    EXPECT_FALSE(Watch->Flushing());
    Watch->MobileParkingBrowserCheckResult({sePKW, 25}, mpbcsDeleted, 0, false);
    // The queue is empty as soon as the call returns, before the sending is done, because the
    // records have moved into the running flush.
    EXPECT_TRUE(Watch->QueuedUpdates().empty());
    WaitUntilSent();
    // With the last argument false, text that cannot be parsed gives a discarded value in place of
    // an exception, and the check for an object then ends the test.
    const json sent = json::parse(service.Received(QStringLiteral("update-vehicles")).toStdString(), nullptr, false);
    ASSERT_TRUE(sent.is_object());
    // All 25 records travel in one request.
    EXPECT_EQ(sent["ids"].size(), 25u);
    EXPECT_FALSE(Watch->FMobileParkingBrowserUpdateTimer.isActive());
}

TEST_F(ParkingWatch, AFlushWithTheServiceDownKeepsItsRecords)
{
    auto down = std::make_unique<qortest::TStandIn>(true);
    TQORServiceConfig::Reload();
    // Stopped after the reload, so the configuration still names a service that no longer answers.
    down->Stop();
    for (int i = 0; i < 3; ++i) {
        Park(i + 1, 1, QString::number(300000000 + i), 10000);
        Watch->MobileParkingBrowserCheckResult({sePKW, i + 1}, mpbcsDeleted, 0, false);
    }
    Watch->FlushMobileParkingBrowserAPIUpdates(true);
    WaitUntilSent();
    // The failed flush puts its records back, and the timer runs again for another attempt.
    EXPECT_EQ(Watch->QueuedUpdates().size(), 3u);
    EXPECT_TRUE(Watch->FMobileParkingBrowserUpdateTimer.isActive());

    qortest::TStandIn up(true);
    TQORServiceConfig::Reload();
    Watch->FlushMobileParkingBrowserAPIUpdates(true);
    WaitUntilSent();
    EXPECT_TRUE(Watch->QueuedUpdates().empty());
    const json sent = json::parse(up.Received(QStringLiteral("update-vehicles")).toStdString(), nullptr, false);
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["ids"].size(), 3u);
    // No second request arrived: the three kept records were sent once, not once per attempt.
    EXPECT_TRUE(up.Received(QStringLiteral("update-vehicles"), 2).isEmpty());
}

// LastParkingCheck takes the value of Tick when a check is let through, so it shows whether a call
// passed. One second later a plain call is held back, while a second argument of true passes
// regardless. After exactly 3600000 ms a plain call passes again.
TEST_F(ParkingWatch, TheHourlyThrottle)
{
    Watch->CheckParkingEntries(false, false);
    EXPECT_EQ(Watch->LastParkingCheck, Tick);
    const qint64 first = Tick;
    Tick += 1000;
    Watch->CheckParkingEntries(false, false);
    EXPECT_EQ(Watch->LastParkingCheck, first);
    Watch->CheckParkingEntries(false, true);
    EXPECT_EQ(Watch->LastParkingCheck, Tick);
    Tick += 3600000;
    Watch->CheckParkingEntries(false, false);
    EXPECT_EQ(Watch->LastParkingCheck, Tick);
}

// Five minutes since listing is enough, four is not, even with the argument true. That argument
// lifts just the wait after an earlier check, which brings in car 3. Cars 4 and 5 have no source
// id and are left out both times.
TEST_F(ParkingWatch, WhichCarsAreAskedAbout)
{
    Park(1, 2, "11111111", 10000, 4);                        // listed 4 minutes ago
    Park(2, 2, "22222222", 10000, 5);                        // listed 5 minutes ago
    Park(3, 12, "33333333", 10000)->LastUpdate = MinutesAgo(60);  // checked an hour ago
    Park(4, 1, "", 10000);                                   // no marketplace id
    Park(5, 5, "55555555", 10000);                           // no source id on this marketplace
    const auto ids = [](const std::vector<TQORParkingUpdateVehicle>& AVehicles) {
        std::vector<QString> result;
        for (const TQORParkingUpdateVehicle& vehicle : AVehicles)
            result.push_back(vehicle.SrcID);
        return result;
    };
    EXPECT_EQ(ids(Watch->CollectVehicles(false)), (std::vector<QString>{QStringLiteral("2_22222222")}));
    const std::vector<TQORParkingUpdateVehicle> all = Watch->CollectVehicles(true);
    EXPECT_EQ(ids(all), (std::vector<QString>{QStringLiteral("2_22222222"), QStringLiteral("12_33333333")}));
    // The vehicle carries the time of its last check, which was 60 minutes ago.
    EXPECT_EQ(all[1].Timestamp, TMainParkingWatch::ServiceTimestamp(MinutesAgo(60)));
}

TEST_F(ParkingWatch, RefreshRightAfterACheckStartsNothing)
{
    std::vector<QString> asked;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
        asked.push_back(AText);
        return QMessageBox::Ok;
    });
    // The refresh pop-up's entries: the parking place, the deleted ones again.
    auto refresh = [this](int AEntry) {
        Main->findChild<QMenu*>(QStringLiteral("popPPRefresh"))->actions().at(AEntry)->trigger();
    };
    // The last check is 30 seconds old: the first refresh brings up a message and leaves
    // LastParkingCheck alone. Another 30 seconds later the check is 60 seconds old, and the
    // refresh goes through without a message.
    Watch->LastParkingCheck = Tick - 30000;
    refresh(0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Watch->LastParkingCheck, Tick - 30000);
    Tick += 30000;
    refresh(1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Watch->LastParkingCheck, Tick);
}

TEST_F(ParkingWatch, DeleteUnavailableAlsoRemovesFilteredRows)
{
    TDialogService::TScopedAnswers answers(
        [](TMsgDlgType, const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; });
    // The comparison is evaluated before the assignment, so even values of i are marked deleted:
    // 23 of the 45 cars, which leaves 22.
    for (int i = 0; i < 45; ++i)
        Park(i + 1, 2, QString::number(40000000 + i), 10000)->IsDeleted = i % 2 == 0;
    Main->Navigation().ClassButtonClick(maParkingPlace, sePKW);
    // No car matches this text, so the marked rows are filtered out of view when the action runs.
    Main->ParkingPage().Lists()[sePKW]->SetSearchText(QStringLiteral("nichts passt"));
    Action("acParkingPlaceDeleteOld")->trigger();
    EXPECT_TRUE(qortest::WaitFor([this] { return Main->ParkingPage().Lists()[sePKW]->RowCount() <= 22; }));
    EXPECT_TRUE(Main->ParkingPage().Lists()[sePKW]->SearchText().isEmpty());
    // Items() holds the rows whether shown or not, so this count proves that the 23 were really
    // removed and not merely hidden.
    EXPECT_EQ(Main->ParkingPage().Lists()[sePKW]->Items().Count(), 22);
}

}  // namespace
