// The new-offer road on the main thread: hits from the stand-in's feed
// through the hub into the lists, the capacity over all lists, the
// notification records, sounds, desktop notifications, toasts and the
// message centre, the counters, the direct call and the hub's small
// handlers for layout, remote dialling and the stock search.

#include "EngineMasks.h"
#include "HubFakes.h"
#include "QOR.API.Telecommunication.Base.h"
#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Data.Handling.h"
#include "QOR.Data.Utils.Reload.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.DirectCall.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Process.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <thread>

#include <set>

namespace {

using hubtest::TFakeList;
using hubtest::TFakeView;
using hubtest::TRecordingParts;
using hubtest::TRecordingSounds;

// Base value of the tick counter in milliseconds. Tests add to Now, so waits of seconds or minutes
// pass without real time going by.
constexpr qint64 Start = 1000000000;

// Gives each test a new hub with its own data home and a local server. The hub's messages are
// called directly on the test's thread, and what the hub does to the outside lands in View,
// Sounds, Notifications, Opened and Reloads, where the test reads it.
class NewOffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the rest of SetUp and the test body, but TearDown still
        // runs, so it has to cope with a hub that was never made.
        ASSERT_TRUE(StandIn.IsRunning());
        hubtest::UseAsDataServer(StandIn);
        auto parts = std::make_unique<TRecordingParts>();
        // The hub takes ownership of the parts on the next lines. This plain pointer is taken
        // before the move and is valid only as long as the hub lives.
        Parts = parts.get();
        parts->Sounds = &Sounds;
        parts->Notifications = &Notifications;
        // The hub gets the address of Now, not its value, so a test moves the hub's time by
        // changing the member.
        parts->Ticks = &Now;
        Hub = std::make_unique<TDMMain>(std::move(parts));
        Hub->SetView(&View);
        Hub->EnableSounds = true;
        Hub->CurrentProperties().SetMaxCars(250);
        // Records the arguments instead of starting anything, so Opened holds telephone and page
        // addresses in the order they were opened. It returns true only when no program is named.
        qor::SetProgramStarter([this](const QString& AProgram, const QStringList& AArguments) {
            Opened << AArguments.join(QLatin1Char(' '));
            return AProgram.isEmpty();
        });
        // The request is only stored and reported as started. Nothing is loaded, so a test that
        // needs the outcome calls the request's callbacks itself.
        SetNumberReloadStarter([this](const TDataEntry& AEntry, TNumberReloadRequest ARequest) {
            Reloads.push_back(std::move(ARequest));
            ReloadedIDs << AEntry.IntID;
            return true;
        });
    }
    void TearDown() override
    {
        // Both starters are global and capture this fixture, so they are taken out before it goes.
        // The hub is then destroyed while everything it points to still exists, including the
        // lists declared after it.
        SetNumberReloadStarter({});
        qor::SetProgramStarter({});
        Hub.reset();
    }

    static std::unique_ptr<TDataEntry> Offer(TSearchEntryType AType, const QString& AIntID)
    {
        std::unique_ptr<TDataEntry> offer = NewOfferOfClass(AType);
        offer->IntID = AIntID;
        offer->CarLabel = QStringLiteral("Angebot ") + AIntID;
        return offer;
    }
    // The vehicle class in ANotify is overwritten with AType, so callers only need to set the
    // other fields. All offers of the batch carry the same notify.
    static TParserDataList Batch(TSearchEntryType AType, const QStringList& AIntIDs, TDataThreadNotify ANotify = {})
    {
        ANotify.VehicleType = AType;
        TParserDataList batch;
        for (const QString& id : AIntIDs)
            batch.push_back(std::make_unique<TParserData>(Offer(AType, id), ANotify));
        return batch;
    }
    // Rows in the other lists, so that ARows remain free of maxcars.
    void FillOtherLists(int AFree)
    {
        // The fillers are spread over seBike and the two lists before it, which leaves sePKW
        // empty. With a maximum of 250 and AFree 6, 244 rows are added.
        for (int i = 0; i < Hub->CurrentProperties().MaxCars() - AFree; ++i)
            View.Cars[seBike - i % 3].Add(QStringLiteral("filler-%1").arg(i));
    }
    // Asks for the marker in the database, which is not the same as a row in a list: an offer can
    // be marked without ever being shown.
    bool Seen(const QString& AIntID, TSearchEntryType AType = sePKW)
    {
        return Hub->DBHandling()->EntryAlreadyExists(AIntID, AType);
    }
    void SwitchNotificationsOn()
    {
        // The recipient has to be set first, because SetMailStatus refuses to switch mails on
        // without one.
        Hub->CurrentProperties().MailNotifyReciever = QStringLiteral("haendler@example.com");
        Hub->SetMailStatus(true);
        Hub->SetAppNotifyStatus(true);
        // The records stay queued for the test to read.
        Hub->NotifyTimers()->StopTimers();
    }

    // Declared before the hub and therefore destroyed after it, so the server outlives whatever
    // talks to it.
    qortest::TStandIn StandIn{false, {QStringLiteral("--feed-seed"), QStringLiteral("5"), QStringLiteral("--feed-rates"),
                                      QStringLiteral("20,0,0,0,0,0,0,0"), QStringLiteral("--feed-backlog"),
                                      QStringLiteral("10")}};
    qortest::TScopedDataHome Home;
    qint64 Now = Start;
    TRecordingParts* Parts = nullptr;
    TRecordingSounds Sounds;
    QStringList Notifications;
    TFakeView View;
    std::unique_ptr<TDMMain> Hub;
    QStringList Opened;
    std::vector<TNumberReloadRequest> Reloads;
    QStringList ReloadedIDs;
};

TEST_F(NewOffers, HitsOfTheFeedReachTheCarListOnceWithEveryReaction)
{
    TProperties& settings = Hub->CurrentProperties();
    settings.EnableDuplicateFilter = true;
    settings.ShowNotifications = true;
    settings.DontShowDuringVisible = false;
    SwitchNotificationsOn();
    // Six free rows mean that the seventh new offer finds the lists full and raises the toast the
    // test waits for.
    FillOtherLists(6);
    // A mask that accepts any car and asks for both kinds of record. Hits that match it are queued
    // for mail and phone.
    auto mask = enginemasks::ClassMask(sePKW, enginemasks::Any);
    mask->DoEmailNotify = mask->DoAppNotify = true;
    enginemasks::StoreAs<TKFZSearchEntry>(*Hub->DBHandling(), *mask);
    // The hub allows the first alert only 2.5 s after its start, so the ticks are moved past that.
    Now += 3000;

    TProperties search;
    for (int i = 0; i < TUsedMarketplaces::PositionCount; ++i)
        search.UsedMarketplaces.Add(i, true);
    search.CarViewAge = 0;
    // The engine works on the hub's own database, so the offers the hub marks are known to both.
    auto engine = std::make_unique<TDataHandlingAll>(*Hub->DBHandling(), nullptr, search, 0, 0, false);
    // Short pauses between requests let the feed fill the six rows well within the 20 s allowed
    // below.
    for (TResultThreadTiming& timing : engine->WorkerTiming)
        timing.SleepTime = 40;
    engine->Start(smAll);
    // The toast is the sign that the lists are full, so the run ends on it and not after a fixed
    // time.
    const bool full = qortest::WaitFor([&] { return !View.Toasts.isEmpty(); }, 20000);
    engine->Stop(smAll);
    qortest::WaitFor([&] { return !engine->IsRunning(); });
    // Checked only after the engine has stopped, so a failure does not leave the test with workers
    // still running.
    ASSERT_TRUE(full) << View.Cars[sePKW].RowCount() << " rows";

    const TFakeList& cars = View.Cars[sePKW];
    ASSERT_EQ(cars.RowCount(), 6);
    std::set<QString> ids;
    for (const auto& row : cars.Rows) {
        // The insert reports false for an IntID that is already in the set, which shows a
        // duplicate row.
        EXPECT_TRUE(ids.insert(row->IntID).second) << row->IntID.toStdString();
        EXPECT_TRUE(Seen(row->IntID));
        EXPECT_GT(row->ID, 0);
    }
    // The offer that found the lists full still notifies phone and mailbox.
    EXPECT_EQ(Hub->MailNotifyList().size(), 7);
    EXPECT_EQ(Hub->AppNotifyList().size(), 7);
    EXPECT_EQ(View.Toasts.size(), 1);
    EXPECT_EQ(Sounds.Played.first(), QStringLiteral("Alert.mp3"));
    ASSERT_FALSE(Notifications.isEmpty());
    // A notification's name is the class number, "=" and the offer's IntID. The click handler
    // reads the same form back.
    EXPECT_TRUE(Notifications.first().startsWith(QStringLiteral("0=") + cars.Rows.front()->IntID + "|"));
}

TEST_F(NewOffers, TheCapacityCountsAllEightLists)
{
    SwitchNotificationsOn();
    FillOtherLists(1);
    // The first field is the direct call, off here. The last two ask for the mail and the app
    // record.
    const TDataThreadNotify notify{false, sePKW, true, true};
    // a1 takes the last free row. a2 finds the lists full: it gets no row but raises the toast and
    // still gets its marker and records. a3 to a5 are dropped without any trace.
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {"a1", "a2", "a3", "a4", "a5"}, notify));
    EXPECT_EQ(View.Cars[sePKW].RowCount(), 1);
    EXPECT_EQ(View.Toasts.size(), 1);
    EXPECT_EQ(View.ToastFontSize, 14);
    EXPECT_TRUE(Seen(QStringLiteral("a2")));
    // Without a marker a3 stays unknown to the database, so a later search does not take it for an
    // old offer.
    EXPECT_FALSE(Seen(QStringLiteral("a3")));
    EXPECT_EQ(Hub->MailNotifyList().size(), 2);
    EXPECT_EQ(Hub->AppNotifyList().size(), 2);

    // Within 300 s the toast is not repeated, the records still are.
    Now += 60000;
    // The lists are still full, so b1 behaves as a2 did and brings the records to three, and b2 is
    // dropped like a3.
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {"b1", "b2"}, notify));
    EXPECT_EQ(View.Toasts.size(), 1);
    EXPECT_EQ(Hub->MailNotifyList().size(), 3);
    EXPECT_FALSE(Seen(QStringLiteral("b2")));
}

// Two busy answers in a row: their rows come a slice per turn of the event
// loop, in their order, and the lists-full rule holds across the slices.
TEST_F(NewOffers, BusyAnswersReachTheListInSlicesInTheirOrder)
{
    SwitchNotificationsOn();
    // The first answer's 40 offers fit completely and 30 of the second's do, so the limit falls
    // inside the second answer and after a change of batch.
    constexpr int Free = 70;
    FillOtherLists(Free);
    const TDataThreadNotify notify{false, sePKW, true, true};
    QStringList first, second;
    for (int i = 0; i < 40; ++i)
        first << QStringLiteral("first-%1").arg(i);
    for (int i = 0; i < 60; ++i)
        second << QStringLiteral("second-%1").arg(i);
    // Stays at -1 if the timer never runs, which the lower bound below would show.
    int rowsWhenTheTimerRan = -1;
    // The timer is queued before the two answers. If all rows were added in one go, it would run
    // only afterwards and find 70 rows, so a smaller number proves that the loop turned in
    // between.
    QTimer::singleShot(0, [&] { rowsWhenTheTimerRan = View.Cars[sePKW].RowCount(); });
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, first, notify));
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, second, notify));
    // The toast comes with the 71st offer, when all 70 free rows are taken, so the list is
    // complete by then.
    ASSERT_TRUE(qortest::WaitFor([&] { return !View.Toasts.isEmpty(); }, 30000));

    EXPECT_GE(rowsWhenTheTimerRan, 0);
    EXPECT_LT(rowsWhenTheTimerRan, Free) << "the loop turned only after the last slice";
    const QStringList offered = first + second;
    const TFakeList& cars = View.Cars[sePKW];
    ASSERT_EQ(cars.RowCount(), Free);
    for (int i = 0; i < Free; ++i)
        EXPECT_EQ(cars.Rows[size_t(i)]->IntID, offered[i]) << i;
    // The first offer past the limit gets its marker and its records; the
    // rest of its answer nothing.
    EXPECT_TRUE(Seen(offered[Free]));
    // offered[70] is second-30, the offer that meets the limit, and this one is second-31, which
    // is dropped.
    EXPECT_FALSE(Seen(offered[Free + 1]));
    EXPECT_FALSE(Seen(offered.last()));
    // One record for each of the 70 rows and one for the offer that found the lists full.
    EXPECT_EQ(Hub->MailNotifyList().size(), size_t(Free + 1));
    EXPECT_EQ(View.Toasts.size(), 1);
}

TEST_F(NewOffers, ErrorEntriesAndRepeatsWithoutTheFilter)
{
    TParserDataList batch = Batch(sePKW, {"e1", "d1"});
    // The hub recognises an error entry by this label. It gets no row but is marked as seen.
    batch[0]->DataItem->CarLabel = QStringLiteral("Fehler bei der Fahrzeugsuche");
    Hub->UMNEW_DATA_ENTRY(batch);
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {"d1"}));
    const TFakeList& cars = View.Cars[sePKW];
    ASSERT_EQ(cars.RowCount(), 2);
    EXPECT_EQ(cars.Rows[0]->IntID, QStringLiteral("d1"));
    EXPECT_EQ(cars.Rows[1]->IntID, QStringLiteral("d1"));
    // Both rows show the same offer but have their own ID, so each can be addressed on its own.
    EXPECT_NE(cars.Rows[0]->ID, cars.Rows[1]->ID);
    EXPECT_TRUE(Seen(QStringLiteral("e1")));
}

TEST_F(NewOffers, OneAlertSoundPerTwoAndAHalfSeconds)
{
    // At 1000 the hub is only 1 s old, so nothing plays; 3000 plays. At 6000 the sound is switched
    // off, yet the interval starts again there: 7000 stays silent although the last sound is 4 s
    // old, and 9000 plays because it is 3 s after 6000. The silent call at 7000 does not restart
    // it.
    struct TStep {
        qint64 At;
        bool Sounds;
        int Played;
    } steps[] = {{1000, true, 0}, {3000, true, 1}, {4000, true, 1}, {6000, false, 1}, {7000, true, 1}, {9000, true, 2}};
    int n = 0;
    for (const TStep& step : steps) {
        Now = Start + step.At;
        Hub->EnableSounds = step.Sounds;
        // Braces evaluate from left to right, so the first step sends s1 and s2 in this order. Two
        // offers in one batch still give at most one sound.
        Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {QStringLiteral("s%1").arg(++n), QStringLiteral("s%1").arg(++n)}));
        EXPECT_EQ(Sounds.Played.size(), step.Played) << "at " << step.At;
    }
    // In this mode new offers make no sound, even with the interval long over.
    Hub->CurrentProperties().SoundMode = smOnlyParking;
    Now += 5000;
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {QStringLiteral("s99")}));
    EXPECT_EQ(Sounds.Played.size(), 2);
}

TEST_F(NewOffers, DesktopNotificationsWhileTheWindowIsHiddenOnly)
{
    TProperties& settings = Hub->CurrentProperties();
    settings.ShowNotifications = true;
    settings.DontShowDuringVisible = true;
    // The window is visible here, so the offer gets its row but no notification. The row is used
    // again for the parked offer below.
    Hub->UMNEW_DATA_ENTRY(Batch(seTrailer, {"t1"}));
    EXPECT_TRUE(Notifications.isEmpty());
    View.Minimised = true;
    TParserDataList batch = Batch(seTrailer, {"t2"});
    auto* trailer = AsTrailerDataEntry(batch[0]->DataItem.get());
    trailer->ConstructionYear = QStringLiteral("2019");
    trailer->Costs = 12500;
    // One character more than the title may have: 71 are cut to 67 plus three dots, which makes
    // 70.
    trailer->CarLabel = QString(71, QLatin1Char('x'));
    Hub->UMNEW_DATA_ENTRY(batch);
    ASSERT_EQ(Notifications.size(), 1);
    // Fields without a value leave their commas behind, as the two after 2019 show. The price gets
    // its thousands separator.
    EXPECT_EQ(Notifications[0], QStringLiteral("4=t2|") + QString(67, QLatin1Char('x')) + "...|2019, , \nPreis: 12.500 EUR");

    // A parked offer follows the same rule.
    View.Minimised = false;
    // 2 reports a changed offer, which the label's prefix shows. The first call comes with the
    // window visible and adds nothing.
    Hub->UMPARKING_ENTRY_UPDATE(*View.Cars[seTrailer].Rows[0], 2);
    EXPECT_EQ(Notifications.size(), 1);
    View.Minimised = true;
    Hub->UMPARKING_ENTRY_UPDATE(*View.Cars[seTrailer].Rows[0], 2);
    EXPECT_EQ(Notifications.size(), 2);
    EXPECT_TRUE(Notifications[1].startsWith(QStringLiteral("4=t1|*Aktualisiert*: Angebot t1|")));
}

TEST_F(NewOffers, AClickOnANotificationShowsItsOffer)
{
    ASSERT_NE(Parts->LastNotifier, nullptr);
    ASSERT_TRUE(Parts->LastNotifier->OnActivated);
    // The name is split at the first "=", so "0=a=b" means the offer "a=b" in class 0. Class
    // numbers run from 0 to 7; 8, -1, a name that is no number and an empty text are ignored.
    for (const char* name : {"3=truck-1", "0=a=b", "8=x", "-1=x", "x=1", ""})
        Parts->LastNotifier->OnActivated(QString::fromUtf8(name));
    EXPECT_EQ(View.ShownOffers, QStringList({QStringLiteral("3=truck-1"), QStringLiteral("0=a=b")}));
}

TEST_F(NewOffers, ANotificationTheDesktopCannotShowGoesToTheFallback)
{
    QStringList tray;
    hubtest::TRecordingNotifier fallback;
    fallback.Shown = &tray;
    // The fallback is set for the whole process as a plain pointer to a local object, so it has to
    // be taken back before this test returns.
    SetFallbackNotifier(&fallback);
    auto failing = std::make_unique<hubtest::TRecordingNotifier>();
    failing->Fails = true;
    TNotificationCenter center(std::move(failing));
    // The first line of the text becomes the title and the remaining lines stay together as the
    // message.
    center.PresentNotification(QStringLiteral("0=7"), QStringLiteral("Titel\nZeile 2\nZeile 3"));
    SetFallbackNotifier(nullptr);
    EXPECT_EQ(tray, QStringList{QStringLiteral("0=7|Titel|Zeile 2\nZeile 3")});
}

TEST_F(NewOffers, ReportsOfDeletedParkedOffersAreMutedForTenMinutes)
{
    auto offer = Offer(sePKW, QStringLiteral("p1"));
    // Past the first 2.5 s, in which the hub plays no alert.
    Now += 3000;
    Hub->UMPARKING_ENTRY_UPDATE(*offer, 1);
    Now += 300000;
    // Five minutes later the report is still muted, so there is no second sound, but the counter
    // goes up all the same.
    Hub->UMPARKING_ENTRY_UPDATE(*offer, 1);
    EXPECT_EQ(Sounds.Played, QStringList{QStringLiteral("ParkChange.mp3")});
    EXPECT_EQ(Hub->ParkingDeleted, 2);
    // Status 3 changes neither the deleted nor the updated counter.
    Hub->UMPARKING_ENTRY_UPDATE(*offer, 3);
    EXPECT_EQ(Hub->ParkingDeleted, 2);
    EXPECT_EQ(Hub->ParkingUpdated, 0);
}

TEST_F(NewOffers, ToastsAndTheMessageCentre)
{
    Hub->ShowToast(QStringLiteral("Verbindung Ok"), QStringLiteral("Internetverbindung wiederhergestellt."), ttInfo, 8000, 12);
    // The same toast again, only larger: the view shows the new size and the sound plays a second
    // time, but the message centre keeps a single entry.
    Hub->ShowToast(QStringLiteral("Verbindung Ok"), QStringLiteral("Internetverbindung wiederhergestellt."), ttInfo, 8000, 18);
    EXPECT_EQ(View.ToastFontSize, 18);
    EXPECT_EQ(View.Messages.size(), 1u);
    EXPECT_EQ(Sounds.Played, QStringList({QStringLiteral("Toast.mp3"), QStringLiteral("Toast.mp3")}));
    // This mode silences the toasts, so the number of sounds stays at two through the loop below.
    Hub->CurrentProperties().SoundMode = smOnlyCars;
    for (int i = 0; i < 21; ++i)
        Hub->ShowToast(QStringLiteral("Achtung"), QStringLiteral("Zeile\r\nzwei"), ttWarning, 10000, 11);
    EXPECT_EQ(Sounds.Played.size(), 2);
    // One message was held before the 21 warnings and 21 are held after them, with warnings at
    // both ends, so the older one has been dropped.
    ASSERT_EQ(View.Messages.size(), 21u);
    EXPECT_TRUE(View.Messages.front().Text.endsWith(QStringLiteral(" - Achtung")));
    // The line break in the text becomes a single blank, since a message is shown on one line.
    EXPECT_EQ(View.Messages.back().Detail, QStringLiteral("Zeile zwei"));
    EXPECT_EQ(View.Messages.back().Image, ttWarning);
    Hub->ClearMessageCenter();
    EXPECT_TRUE(View.Messages.empty());
}

TEST_F(NewOffers, TheMessageCentreDatesInGerman)
{
    qor::SetClock(std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 12, 19), QTime(18, 40))));
    Hub->ShowToast(QStringLiteral("Keine Verbindung"), QStringLiteral("Netz weg"), ttWarning, 8000, 12);
    // The clock is global. It is given back before the assertions, so a failure cannot leave the
    // fixed time to later tests.
    qor::SetClock(nullptr);
    ASSERT_EQ(View.Messages.size(), 1u);
    // The month comes in its short German form whatever the system's language is.
    EXPECT_EQ(View.Messages.front().Text, QStringLiteral("19. Dez. 2026 18:40 - Keine Verbindung"));
}

// The engine's workers report a failing feed on their threads; the hub
// tells the user once it keeps failing, as it tells a lost connection.
TEST_F(NewOffers, AFeedThatKeepsFailingIsShownLikeALostConnection)
{
    ASSERT_TRUE(Hub->DataHandling() && Hub->DataHandling()->OnFeedState);
    // A short interval, so that the watch decides within milliseconds that the feed keeps failing.
    Hub->FeedWatch()->Timer.setInterval(20);
    // The callback is copied and called on another thread, as a worker would do it. The thread has
    // ended before the wait starts, and the toast appears only when the main thread's event loop
    // runs.
    std::thread([report = Hub->DataHandling()->OnFeedState] { report(sePKW, QStringLiteral("no answer")); }).join();
    ASSERT_TRUE(qortest::WaitFor([&] { return !View.Toasts.isEmpty(); }));
    EXPECT_TRUE(View.Toasts.last().startsWith(QStringLiteral("Keine Verbindung: "))) << View.Toasts.last().toStdString();
    // An empty text means that the feed answers again, which brings the second toast.
    std::thread([report = Hub->DataHandling()->OnFeedState] { report(sePKW, QString()); }).join();
    ASSERT_TRUE(qortest::WaitFor([&] { return View.Toasts.size() == 2; }));
    EXPECT_TRUE(View.Toasts.last().startsWith(QStringLiteral("Verbindung Ok: ")));
}

TEST_F(NewOffers, AnInWindowNoticeWaitsForTheEventAndGivesWay)
{
    View.Page = hpTopOffers;
    Hub->ShowInternNotification(QStringLiteral("Erste"), 1, 5000);
    Hub->ShowInternNotification(QStringLiteral("Zweite"), 0, 5000);
    // Neither call shows anything at once; the notice comes through the event loop.
    EXPECT_TRUE(View.Notices.isEmpty());
    ASSERT_TRUE(qortest::WaitFor([&] { return !View.Notices.isEmpty(); }));
    // Another turn of the loop gives the second notice the chance to appear, so its absence means
    // that it was dropped and not just late.
    QCoreApplication::processEvents();
    EXPECT_EQ(View.Notices, QStringList{QStringLiteral("Erste")});
    // Showing the notice also leads back to the overview page.
    EXPECT_EQ(View.Page, hpOverview);
}

TEST_F(NewOffers, CountersAndBadges)
{
    View.Page = hpVehicles;
    Hub->CarsActiveList = &View.Cars[sePKW];
    Now += 3000;
    // 40 offers were checked and 3 of them passed the filter. The user is looking at this very
    // list, so the menu's counter for new vehicles stays at 0.
    Hub->UMCOUNT_NOTIFY(TCountThreadNotify{40, 3, sePKW});
    EXPECT_EQ(Hub->VehicleCounterMenu()->VehiclesCount.value(sePKW), 0);
    View.Minimised = true;
    // With the window minimised the hits count as unseen, even for the list that is active.
    Hub->UMCOUNT_NOTIFY(TCountThreadNotify{10, 2, sePKW});
    Hub->UMCOUNT_NOTIFY(TCountThreadNotify{5, 1, seBike});
    EXPECT_EQ(Hub->VehicleCounterMenu()->VehiclesCount.value(sePKW), 2);
    EXPECT_EQ(Hub->VehicleCounterMenu()->VehiclesCount.value(seBike), 1);
    // The totals do not depend on what is visible: 40 + 10 checked cars, and 3 + 2 + 1 filtered
    // hits over all classes.
    EXPECT_EQ(Hub->VehicleCounter(sePKW), 50);
    EXPECT_EQ(Hub->VehicleCounterFiltered(), 6);
    // Badges are refreshed at most every 2 s.
    EXPECT_EQ(View.BadgeUpdates, 1);
}

TEST_F(NewOffers, TheNumberChoice)
{
    // Numbers in their stored form, the trunk marker included.
    const QStringList mixed = {QStringLiteral("49(0)1701111111"), QStringLiteral("4930222222"), QStringLiteral("491523333333")};
    const QStringList landlines = {QStringLiteral("4930111"), QStringLiteral("4940222")};
    // Selection 0 looks for a landline and 1 for a mobile number, wherever it stands in the list.
    // If there is none of that kind, or the selection is unknown like 7, the first number is
    // taken.
    EXPECT_EQ(ChooseCallNumber(mixed, 0), mixed[1]);
    EXPECT_EQ(ChooseCallNumber(mixed, 1), mixed[0]);
    EXPECT_EQ(ChooseCallNumber(landlines, 1), landlines[0]);
    EXPECT_EQ(ChooseCallNumber(mixed, 7), mixed[0]);
    EXPECT_EQ(ChooseCallNumber({}, 0), QString());
    // The feed's numbers, their "+49" cut off.
    const QStringList cut = {QStringLiteral(" 40 2855396"), QStringLiteral(" 171 1234567")};
    EXPECT_EQ(ChooseCallNumber(cut, 1), cut[1]);
    // The landline stands second here, so it is found by its kind and not by its place. The kind
    // must also be recognised without the country code.
    EXPECT_EQ(ChooseCallNumber({cut[1], cut[0]}, 0), cut[0]);
}

// One hit for a direct call, with or without a number, and what the hub must do with it.
struct TDirectCase {
    TSearchEntryType Type;
    TMarketPlaces Marketplace;
    bool Numbers;
    const char* Expect;  // "call", "reload", "nothing"
};

TEST_F(NewOffers, TheDirectCallByMarketplace)
{
    // Marketplace 1 calls a number it has and otherwise reloads, while 2 and 5 reload even with a
    // number. 4 reloads for cars but does nothing for large trucks. 12 calls or does nothing and
    // never reloads. 3 does nothing although there is a number.
    const TDirectCase cases[] = {
        {sePKW, 1, true, "call"},      {sePKW, 1, false, "reload"},    {sePKW, 2, true, "reload"},
        {sePKW, 4, false, "reload"},   {seTruckBig, 4, false, "nothing"}, {sePKW, 5, true, "reload"},
        {sePKW, 12, true, "call"},     {sePKW, 12, false, "nothing"},  {seTruckSmall, 15, true, "call"},
        {sePKW, 3, true, "nothing"},
    };
    int n = 0;
    for (const TDirectCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.Type) << "/" << int(c.Marketplace));
        Opened.clear();
        Reloads.clear();
        View.Questions.clear();
        // A call or a reload switches the direct call off, so it is switched on again for each
        // case.
        Hub->SetDirectCallStatus(true);
        TParserDataList batch = Batch(c.Type, {QStringLiteral("dc%1").arg(++n)}, TDataThreadNotify{true});
        batch[0]->DataItem->fMarketplace = c.Marketplace;
        batch[0]->DataItem->SetURL(QStringLiteral("https://listing.example/%1").arg(n));
        if (c.Numbers)
            batch[0]->DataItem->Telephone << QStringLiteral("4930123456");
        Hub->UMNEW_DATA_ENTRY(batch);
        const std::string expect = c.Expect;
        // The status survives only when nothing was started; then it keeps waiting for the next
        // suitable hit.
        EXPECT_EQ(Hub->DirectCallStatus(), expect == "nothing");
        EXPECT_EQ(Reloads.size(), expect == "reload" ? 1u : 0u);
        EXPECT_EQ(View.Questions.size(), expect == "call" ? 1u : 0u);
        // New rows are appended, so the last one belongs to this case.
        const TDataEntry& row = *View.Cars[c.Type].Rows.back();
        EXPECT_EQ(row.AlreadyCalled, expect == "call");
        if (expect == "call") {
            // The number is dialled first and the offer's page opened after it.
            EXPECT_EQ(Opened, QStringList({QStringLiteral("tel:+4930123456"), QStringLiteral("https://listing.example/%1").arg(n)}));
        }
    }
}

TEST_F(NewOffers, AfterADirectCallTheUserDecides)
{
    Hub->SetDirectCallStatus(true);
    TParserDataList batch = Batch(sePKW, {"x1", "x2"}, TDataThreadNotify{true});
    for (auto& data : batch) {
        data->DataItem->fMarketplace = 1;
        data->DataItem->Telephone << QStringLiteral("491701234567");
    }
    // x1 uses up the direct call, so x2 only gets its row although it has a number too.
    Hub->UMNEW_DATA_ENTRY(batch);
    // Only the first hit is called.
    EXPECT_EQ(Opened.count(QStringLiteral("tel:+491701234567")), 1);
    ASSERT_EQ(View.Questions.size(), 1);
    // The question asks whether to go on. No leaves the direct call off, and yes switches it on
    // again for the next hit.
    View.Answer(false);
    EXPECT_FALSE(Hub->DirectCallStatus());
    View.Answer(true);
    EXPECT_TRUE(Hub->DirectCallStatus());
}

TEST_F(NewOffers, AReloadThatFailsSwitchesDirectCallOnWithoutAsking)
{
    Hub->SetDirectCallStatus(true);
    TParserDataList batch = Batch(sePKW, {"r1"}, TDataThreadNotify{true});
    // Marketplace 1 without a number leads to a reload.
    batch[0]->DataItem->fMarketplace = 1;
    Hub->UMNEW_DATA_ENTRY(batch);
    ASSERT_EQ(Reloads.size(), 1u);
    EXPECT_TRUE(Reloads[0].IsDirectCall);
    EXPECT_TRUE(Reloads[0].DoOpenHP);
    EXPECT_EQ(Reloads[0].Kind, rkMobile);
    EXPECT_FALSE(Hub->DirectCallStatus());
    // The starter loads nothing, so the failure is reported by hand. Nobody was called, and the
    // hub therefore arms the direct call again instead of asking.
    Reloads[0].OnDidntLoad();
    EXPECT_TRUE(Hub->DirectCallStatus());
    EXPECT_TRUE(View.Questions.isEmpty());
}

TEST_F(NewOffers, AReloadedNumberIsCalledAndTheListsRowMarked)
{
    Hub->UMNEW_DATA_ENTRY(Batch(sePKW, {"n1"}));
    // A separate object with the same IntID, as a reload delivers it. The hub has to find the
    // list's row by class and IntID to mark it.
    auto reloaded = Offer(sePKW, QStringLiteral("n1"));
    reloaded->Telephone << QStringLiteral("4930555");
    const TNumberReloadThreadNotify notify{QStringLiteral("https://listing.example/n1"), sePKW, true};
    // The offer arrives as JSON, while the page that opens comes from the notify's address.
    Hub->UMNUMBER_RELOADED_DIRECTCALL(notify, reloaded->AsQORRemoteJSON());
    EXPECT_TRUE(View.Cars[sePKW].Rows[0]->AlreadyCalled);
    EXPECT_EQ(Opened, QStringList({QStringLiteral("tel:+4930555"), QStringLiteral("https://listing.example/n1")}));
    EXPECT_EQ(View.Questions.size(), 1);

    // Without numbers nothing is called, the question still comes; a
    // manual call of an offer whose page is "about:blank" opens no page.
    Opened.clear();
    Hub->UMNUMBER_RELOADED_DIRECTCALL(notify, Offer(sePKW, QStringLiteral("n1"))->AsQORRemoteJSON());
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(View.Questions.size(), 2);
    reloaded->SetURL(QStringLiteral("about:blank"));
    // The manual call dials as before and opens no page, so Opened has one entry.
    Hub->MakeCarCall(*reloaded, true);
    EXPECT_EQ(Opened, QStringList{QStringLiteral("tel:+4930555")});
}

TEST_F(NewOffers, ADirectCallDialsTheFeedsNumberAsAWholeInternationalNumber)
{
    struct TCase {
        const char* Number;  // as the feed's reader stores it
        const char* Listing;
        QStringList Opened;
        bool Called;
    };
    // The number is reduced to its digits, a leading 0 is dropped and +49 put in front: "040/285
    // 53-96" and " 40 2855396" both give +49402855396. Number and page are judged separately, so
    // either can fail without stopping the other.
    const TCase cases[] = {
        // "+49 40 2855396" with its code cut off, the blank kept.
        {" 40 2855396", "https://listing.example/a", {"tel:+49402855396", "https://listing.example/a"}, true},
        {"040/285 53-96", "https://listing.example/b", {"tel:+49402855396", "https://listing.example/b"}, true},
        // Not a number: the user is told; the page still opens.
        {"Tel. auf Anfrage", "https://listing.example/c", {"https://listing.example/c"}, false},
        // A listing's address is no way to dial or to write mails.
        {" 40 2855396", "tel:+49900 1234567;phone-context=evil.example", {"tel:+49402855396"}, true},
        {" 40 2855396", "mailto:x@evil.example", {"tel:+49402855396"}, true},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        Opened.clear();
        View.Warnings.clear();
        Hub->SetDirectCallStatus(true);
        TParserDataList batch = Batch(sePKW, {QStringLiteral("w%1").arg(++n)}, TDataThreadNotify{true});
        // Marketplace 12 calls directly when there is a number, so no reload comes in between.
        batch[0]->DataItem->fMarketplace = 12;
        batch[0]->DataItem->SetURL(QString::fromUtf8(c.Listing));
        batch[0]->DataItem->Telephone << QString::fromUtf8(c.Number);
        Hub->UMNEW_DATA_ENTRY(batch);
        EXPECT_EQ(Opened, c.Opened);
        // A number that cannot be dialled gives exactly one warning, which quotes the text, and
        // the row is not marked as called.
        EXPECT_EQ(View.Warnings.size(), c.Called ? 0 : 1);
        if (!c.Called) {
            EXPECT_TRUE(View.Warnings.value(0).contains(QStringLiteral("Tel. auf Anfrage")))
                << View.Warnings.value(0).toStdString();
        }
        const TDataEntry& row = *View.Cars[sePKW].Rows.back();
        EXPECT_EQ(row.AlreadyCalled, c.Called);
        // The row keeps showing the number as it came.
        EXPECT_EQ(row.Telephone.value(0), QString::fromUtf8(c.Number));
        View.Answer(false);
    }
}

TEST_F(NewOffers, TheListingPageOpensOnlyAsAWebPage)
{
    // Only the web address may reach the program starter; the other schemes would start a dialler,
    // a mail program, a script or a local file.
    for (const char* link : {"https://listing.example/ok", "tel:+499001234567", "mailto:x@evil.example",
                             "javascript:alert(1)", "file:///etc/passwd"}) {
        auto offer = Offer(sePKW, QStringLiteral("p1"));
        offer->SetURL(QString::fromUtf8(link));
        Hub->ShowCarDetails(*offer);
    }
    EXPECT_EQ(Opened, QStringList{QStringLiteral("https://listing.example/ok")});
}

TEST_F(NewOffers, ADirectCallGoesToTheCompanionPhone)
{
    // The phone's port is read from the server's configuration, since it is not known before the
    // start.
    const int phonePort = TQORServiceConfig(StandIn.ConfigFile()).IntValue(QStringLiteral("standin-phone"), QStringLiteral("port"), 0);
    TProperties& settings = Hub->CurrentProperties();
    settings.UseQORRemoteDial = true;
    // With the list emptied first, the profile added below has index 0, which the second half of
    // the test relies on.
    settings.QORRemoteDialProfiles.Clear();
    auto profile = std::make_unique<TQORRemoteDialProfile>();
    profile->Host = QStringLiteral("127.0.0.1");
    profile->Port = QString::number(phonePort);
    profile->PairingCode = QStringLiteral("4711");
    profile->ConnectionCode = QStringLiteral("PHONE7");
    settings.QORRemoteDialProfiles.AddTo(std::move(profile));
    // Makes one direct call and returns the message the phone should have received. It is built
    // from the finished row with the number in its dialling form, without the "(0)".
    auto call = [&](const QString& AIntID) {
        Hub->SetDirectCallStatus(true);
        TParserDataList batch = Batch(sePKW, {AIntID}, TDataThreadNotify{true});
        batch[0]->DataItem->fMarketplace = 12;
        batch[0]->DataItem->Telephone << QStringLiteral("4930123456") << QStringLiteral("49(0)1701234567");
        Hub->UMNEW_DATA_ENTRY(batch);
        // The call is sent in the background, so it must have finished before anyone looks at what
        // was received.
        EXPECT_TRUE(TQORRemoteDialHandling::WaitForCalls(10000));
        return TTelecomHandling::CallMessage(*View.Cars[sePKW].Rows.back(), QStringLiteral("4711"),
                                             QStringLiteral("491701234567")).toLatin1();
    };
    // 1 prefers the mobile number, which is the second of the two.
    settings.NumberSel = 1;
    const QByteArray direct = call(QStringLiteral("m1"));
    EXPECT_EQ(StandIn.Received(QStringLiteral("phone"), 1), direct);

    // A phone that cannot be reached gets the call through the relay.
    QTcpServer closed;
    // Listening and closing again yields a port that was free a moment ago, so a connection to it
    // is refused at once.
    closed.listen(QHostAddress::LocalHost);
    // The port is read before the server closes, because a closed one reports 0.
    settings.QORRemoteDialProfiles[0].Port = QString::number(closed.serverPort());
    closed.close();
    const QByteArray message = call(QStringLiteral("m2"));
    // The ordered form keeps the keys in the order they arrived, so the relayed data can be
    // written out again and compared byte by byte with the message.
    const auto relayed = nlohmann::ordered_json::parse(StandIn.Received(QStringLiteral("relay"), 1).toStdString());
    EXPECT_EQ(relayed["code"], "PHONE7");
    EXPECT_EQ(QByteArray::fromStdString(relayed["data"].dump(-1, ' ', true)), message);
}

TEST_F(NewOffers, TheLoginIsReCheckedOncePerBurst)
{
    // One minute ahead of the real time, so a check noted when the hub was made is long past at
    // the first step.
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime::currentDateTime().addSecs(60));
    qor::SetClock(clock);
    TLoginData login;
    login.Username = login.Password = QStringLiteral("demo");
    Hub->PropertiesHandling()->SetLoginData(login);
    QStringList answers;
    Hub->OnReCheckLogin = [&](const QString& AResult) { answers << AResult; };
    Hub->tmrReCheckLogin.setInterval(10);
    // The wait counts from the last request, even a refused one. The third step comes 13 s after
    // the first but only 8 s after the second, and is refused; the fourth comes 11 s after the
    // third and starts the timer.
    struct TStep {
        qint64 After;
        bool Starts;
    } steps[] = {{0, true}, {5, false}, {8, false}, {11, true}};
    for (const TStep& step : steps) {
        clock->AdvanceSecs(step.After);
        // The timer is stopped first, so an active timer can only come from this step.
        Hub->tmrReCheckLogin.stop();
        Hub->DoReCheckLogin();
        EXPECT_EQ(Hub->tmrReCheckLogin.isActive(), step.Starts) << step.After;
    }
    qor::SetClock(nullptr);
    ASSERT_TRUE(qortest::WaitFor([&] { return !answers.isEmpty(); }, 10000));
    // Two steps started the timer, but the first was stopped before it ran out, so there is one
    // answer, and "1" means that the login was accepted.
    EXPECT_EQ(answers, QStringList{QStringLiteral("1")});
}

TEST_F(NewOffers, MailsNeedARecipient)
{
    Hub->CurrentProperties().MailNotifyReciever.clear();
    Hub->SetMailStatus(true);
    // The status stays off although it was just switched on, and the user gets one warning.
    EXPECT_FALSE(Hub->EnableMails());
    EXPECT_EQ(View.Warnings.size(), 1);
}

// A window width, menu mode and screen width with the layout they must give. PanelsShown is the
// state before the resize.
struct TResizeCase {
    int Width;
    int MenuMode;
    int Screen;
    bool PanelsShown;
    bool SmallMenu;
    THubResizeLayout::TPanels Panels;
    int PanelWidth;
};

TEST_F(NewOffers, TheLayoutAfterAResize)
{
    // The browser panels need a window of at least 1050 and a screen of at least 1200. They are
    // shown, hidden or kept depending on whether that differs from their present state. When they
    // are newly shown the panel gets the width minus 1000, so 1449 gives 449 and 1050 gives 50;
    // otherwise it is 12. 1450 with mode 2 is the case with the large menu.
    const TResizeCase cases[] = {
        {1449, 0, 1600, false, true, THubResizeLayout::pnShow, 449},
        {1450, 2, 1600, true, false, THubResizeLayout::pnKeep, 12},
        {1600, 1, 1199, true, true, THubResizeLayout::pnHide, 12},
        {1049, 0, 1920, true, true, THubResizeLayout::pnHide, 12},
        {1050, 0, 1200, false, true, THubResizeLayout::pnShow, 50},
    };
    for (const TResizeCase& c : cases) {
        Hub->CurrentProperties().MainMenuMode = c.MenuMode;
        View.Screen = c.Screen;
        View.Window = c.Width;
        Hub->UMAFTER_RESIZE(c.Width, c.PanelsShown);
        const THubResizeLayout& layout = View.Layouts.back();
        EXPECT_EQ(layout.SmallMenu, c.SmallMenu) << c.Width;
        EXPECT_EQ(layout.BrowserPanels, c.Panels) << c.Width;
        EXPECT_EQ(layout.PanelWidth, c.PanelWidth) << c.Width;
    }
}

TEST_F(NewOffers, TheOwnBrowserFollowsScreenAndWindowOnEveryRead)
{
    // Both limits are inclusive, 1050 for the window and 1200 for the screen, and both have to be
    // met. No resize message is sent between the reads, so a stored answer would be out of date.
    View.Screen = 1600;
    View.Window = 1600;
    EXPECT_TRUE(Hub->OwnBrowser());
    View.Window = 1049;
    EXPECT_FALSE(Hub->OwnBrowser());
    View.Window = 1050;
    View.Screen = 1199;
    EXPECT_FALSE(Hub->OwnBrowser());
    View.Screen = 1200;
    EXPECT_TRUE(Hub->OwnBrowser());
}

TEST_F(NewOffers, TheRelaysNewAddressIsKept)
{
    TQORRemoteDialProfiles& profiles = Hub->CurrentProperties().QORRemoteDialProfiles;
    profiles.Clear();
    auto profile = std::make_unique<TQORRemoteDialProfile>();
    profile->Host = QStringLiteral("192.168.1.2");
    profiles.AddTo(std::move(profile));
    // There is only profile 0, so index 1 is out of range and changes nothing.
    Hub->WM_QORDIAL_GOT_NEW_IP(QStringLiteral("192.168.1.9"), 1);
    EXPECT_EQ(profiles[0].Host, QStringLiteral("192.168.1.2"));
    Hub->WM_QORDIAL_GOT_NEW_IP(QStringLiteral("192.168.1.9"), 0);
    // Reading the settings back shows that the handler saved the address and did not just change
    // it in memory. The profiles are fetched anew afterwards instead of through the old reference.
    Hub->ReloadProperties();
    ASSERT_EQ(Hub->CurrentProperties().QORRemoteDialProfiles.Count(), 1);
    EXPECT_EQ(Hub->CurrentProperties().QORRemoteDialProfiles[0].Host, QStringLiteral("192.168.1.9"));
}

TEST_F(NewOffers, AOneOffSearchShowsItsResultsLastOnTop)
{
    // A row from an earlier search, which must be gone when the new results are shown: three rows
    // remain, not four.
    View.Parallel.Add(QStringLiteral("old"));
    std::vector<std::unique_ptr<TDataEntry>> results;
    std::vector<const TDataEntry*> entries;
    for (const char* id : {"q1", "q2", "q3"}) {
        // The results own the offers and entries only points to them. The pointers stay valid when
        // the vector grows, because the offers themselves do not move.
        results.push_back(Offer(sePKW, QLatin1String(id)));
        entries.push_back(results.back().get());
    }
    Hub->ShowAssetSearch(entries);
    ASSERT_EQ(View.Parallel.RowCount(), 3);
    EXPECT_EQ(View.Parallel.OffersLastFirst().front()->IntID, QStringLiteral("q3"));
    EXPECT_EQ(View.ParallelCount, 3);
    // The caller's offers are still intact after the list has taken its rows.
    EXPECT_EQ(results[0]->IntID, QStringLiteral("q1"));
}

TEST_F(NewOffers, PartnerOffersAreRememberedOnce)
{
    auto offer = std::make_unique<TFennimoDataEntry>();
    offer->IntID = QStringLiteral("f1");
    offer->CarLabel = QStringLiteral("Partner");
    Hub->UMNEW_DATA_ENTRY_FENNIMO(std::move(offer));
    auto unnamed = std::make_unique<TFennimoDataEntry>();
    // This one has no label, and an offer without a label is not remembered, so f2 is missing from
    // the keys.
    unnamed->IntID = QStringLiteral("f2");
    Hub->UMNEW_DATA_ENTRY_FENNIMO(std::move(unnamed));
    EXPECT_EQ(Hub->FennimoList().keys(), QStringList{QStringLiteral("f1")});
}

}  // namespace
