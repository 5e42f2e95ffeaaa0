// The start-up after the login with a real hub against the stand-in: the
// progress sheet above 100 parked offers, every parked offer and mask in
// its list, the stored switches, the start page and a running search; a
// step that fails is reported and the search starts all the same.

#include "QOR.Data.Handling.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.NotifyTimers.h"
#include "StandIn.h"
#include "StartupFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <cfenv>

namespace {

using starttest::StoreParked;
using starttest::TRecordingView;

// Each test first fills the data home through Prepare and, where needed, StoreSwitches, and only
// then makes the hub, which finds the data as a user's program would. The data home is declared
// first, so it is in place before anything is stored.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        TServerDataHandling servers;
        TServerData server;
        server.Server = QStringLiteral("127.0.0.1:%1").arg(StandIn.Port());
        servers.SetServerData(server);
    }

    // The database of the program folder before the hub opens it.
    void Prepare(int ACars, int ABikes, int ATrailers)
    {
        // Local to this function, so it is closed again before the test makes its hub.
        TDBHandling db(true);
        ASSERT_TRUE(StoreParked<TKFZDataEntry>(db, sePKW, ACars));
        ASSERT_TRUE(StoreParked<TBikeDataEntry>(db, seBike, ABikes));
        ASSERT_TRUE(StoreParked<TTrailerDataEntry>(db, seTrailer, ATrailers));
        // One mask each for two classes, and none for bikes; the first test expects exactly these
        // counts in the mask lists.
        TTumbrilSearchEntry trailerMask;
        trailerMask.SetName(QStringLiteral("Anhänger"));
        ASSERT_TRUE(db.AddSearchEntry(trailerMask));
        TCamperSearchEntry camperMask;
        camperMask.SetName(QStringLiteral("Wohnmobil"));
        ASSERT_TRUE(db.AddSearchEntry(camperMask));
    }

    void StoreSwitches(bool ADirectCall, bool AMail, const QString& ARecipient, bool AApp, bool ASounds)
    {
        TPropertiesHandling handling;
        TProperties properties;
        // Reads the whole set first, because SetProperties is given all of it; otherwise the other
        // settings would be overwritten with defaults.
        handling.GetProperties(properties, true);
        properties.DirectCallActive = ADirectCall;
        properties.MailNotifyActive = AMail;
        properties.MailNotifyReciever = ARecipient;
        properties.AppNotifyActive = AApp;
        properties.SoundsActive = ASounds;
        handling.SetProperties(&properties);
    }

    std::unique_ptr<TDMMain> MakeHub()
    {
        auto hub = std::make_unique<TDMMain>();
        // No pause when the searches stop, which keeps the tests short.
        hub->DataHandling()->Timing.StopPause = 0;
        return hub;
    }

    // Shortened waits. The closing delay of 150 ms still leaves a gap in which a test can see that
    // the start page has not come yet.
    static TStartupTiming Quick()
    {
        TStartupTiming timing;
        timing.ProgressShownWaitMs = 50;
        timing.ProgressCtrlsPauseMs = 20;
        timing.ProgressCloseDelayMs = 150;
        timing.ProgressUpdateMs = 5;
        return timing;
    }

    qortest::TScopedDataHome Home;
    qortest::TStandIn StandIn{false, {QStringLiteral("--feed-seed"), QStringLiteral("5")}};
};

TEST_F(Startup, ManyParkedOffersBringTheProgressSheetAndEveryListFills)
{
    // 120 + 21 + 9 = 150 offers, well above the 100 from which the sheet is left out.
    Prepare(120, 21, 9);
    StoreSwitches(true, true, QStringLiteral("haendler@example.org"), false, true);
    auto hub = MakeHub();
    TRecordingView view(*hub);
    TStartupSequence sequence(*hub, *hub, *hub, view);
    sequence.Timing = Quick();
    // The 120 cars count twice, once for their own class and once for the partner sale, so 150 +
    // 120 = 270.
    EXPECT_EQ(sequence.ParkedCount(), 150 + 120) << "the partner sale counts the car table";

    // The rounding mode belongs to the thread; a step that changed it and didn't put it back would
    // alter later calculations.
    const int roundingBefore = std::fegetround();
    sequence.Run(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_EQ(std::fegetround(), roundingBefore);
    EXPECT_TRUE(sequence.Failures().isEmpty()) << sequence.Failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view.Notices.isEmpty());

    EXPECT_TRUE(view.Calls.contains(QStringLiteral("ShowInitStatus")));
    EXPECT_EQ(view.ProgressValues, (QList<int>{15, 35, 45, 70, 85, 100})) << "1 is the bar's start";
    // Also fails when the bar came with the sheet or not at all, since the time is then -1.
    EXPECT_GE(view.CtrlsShown.Ms, sequence.Timing.ProgressCtrlsPauseMs) << "the sheet moves in without its controls";
    EXPECT_EQ(view.HiddenProgressLines, 0) << "every progress line is seen";
    EXPECT_EQ(view.Parking[sePKW]->RowCount(), 120);
    EXPECT_EQ(view.Parking[seBike]->RowCount(), 21);
    EXPECT_EQ(view.Parking[seTrailer]->RowCount(), 9);
    EXPECT_EQ(view.ParkedRows(), 150);
    // The newest offer on top.
    EXPECT_EQ(view.Parking[sePKW]->Items().Row(0)->fCarsData->IntID, QStringLiteral("0-119"));
    for (TSearchEntryType type : VehicleClasses)
        EXPECT_TRUE(view.Calls.contains(QStringLiteral("Images%1").arg(int(type))));

    TObjectList<TKFZSearchEntry> carMasks;
    // Prepare stores no car mask, so the expected number is taken from the database instead of
    // being fixed here.
    hub->DBHandling()->GetSearchEntries(carMasks, false);
    EXPECT_EQ(view.Masks[sePKW]->RowCount(), int(carMasks.size()));
    EXPECT_EQ(view.Masks[seTumbril]->RowCount(), 1);
    EXPECT_EQ(view.Masks[seCamper]->RowCount(), 1);
    EXPECT_EQ(view.Masks[seBike]->RowCount(), 0);

    // The start page waits for the progress sheet to close.
    EXPECT_FALSE(view.Calls.contains(QStringLiteral("StartPage")));
    // Waiting lets the event loop run, and with it the timer that closes the sheet and then brings
    // the start page.
    EXPECT_TRUE(qortest::WaitFor([&] { return !view.StartPage.isEmpty(); }));
    EXPECT_TRUE(view.StartPage.endsWith(QStringLiteral("/normal_de_macos/?ver=") + TMiscUtils::GetVersion()
                                        + QStringLiteral("_macos")));

    // The switches as stored, each through its command.
    EXPECT_TRUE(hub->CanDirectCall);
    EXPECT_TRUE(hub->NotifyTimers()->EnableMails());
    EXPECT_FALSE(hub->NotifyTimers()->EnableAppNotify());
    EXPECT_TRUE(hub->EnableSounds);
    // Each command comes exactly once, even for a switch stored as off. The view turns switches
    // over, so the app notification, off at the end after one call, must have been on just before
    // it.
    for (const char* command : {"DirectCall", "EMailNotify", "QORNotify", "Sounds", "Overview"})
        EXPECT_EQ(view.Calls.count(QLatin1String(command)), 1) << command;

    EXPECT_EQ(hub->QORServer, QStringLiteral("127.0.0.1:%1").arg(StandIn.Port()));
    EXPECT_TRUE(hub->DataHandling()->IsRunning());
    // One search thread for each vehicle class.
    EXPECT_EQ(hub->DataHandling()->GetActiveThreadCount(), VehicleClassCount);
    // The account data arrive from the data service.
    EXPECT_TRUE(qortest::WaitFor([&] { return hub->UserData().Status; }, 10000));

    // Then the shut-down: logged out, backed up, within its limits.
    TShutdownTasks shutdown(*hub, *hub, view);
    // The watchdog stays out of the test run.
    shutdown.Watchdog.Terminate = [] {};
    // Both callbacks are replaced before Run starts the watchdog, so neither can touch the test
    // process.
    shutdown.Watchdog.EndProcess = [](int) {};
    QElapsedTimer clock;
    clock.start();
    shutdown.Run();
    EXPECT_LT(clock.elapsed(), shutdown.Timing.LogoutMs + shutdown.Timing.BackupMs);
    EXPECT_TRUE(shutdown.ReadyToClose());
    EXPECT_TRUE(QFileInfo::exists(TMiscUtils::GetQORBackupDir() + QStringLiteral("backup.pdb")));
    // This fixture sets no fixed clock, so the test can only ask for a time at all, not for an
    // exact one.
    EXPECT_GT(hub->CurrentProperties().LastBackup, 0);
    hub->UnloadData();
}

TEST_F(Startup, AHundredParkedOffersLoadWithoutTheSheetAndWithoutARecipientMailStaysOff)
{
    // Only trailers, because cars would count twice; this makes the count exactly 100, the highest
    // that still loads without the sheet.
    Prepare(0, 0, 100);
    StoreSwitches(false, true, QString(), true, false);
    auto hub = MakeHub();
    TRecordingView view(*hub);
    TStartupSequence sequence(*hub, *hub, *hub, view);
    sequence.Timing = Quick();
    ASSERT_EQ(sequence.ParkedCount(), 100);
    sequence.Run(QStringLiteral("demo"), QStringLiteral("demo"));

    EXPECT_FALSE(view.Calls.contains(QStringLiteral("ShowInitStatus")));
    EXPECT_TRUE(view.ProgressValues.isEmpty());
    EXPECT_EQ(view.Parking[seTrailer]->RowCount(), 100);
    // The start page at once, before the switches.
    const qsizetype page = view.Calls.indexOf(QStringLiteral("StartPage"));
    // indexOf gives -1 for a missing entry, which would pass the comparison below as "earlier".
    ASSERT_GE(page, 0);
    EXPECT_LT(page, view.Calls.indexOf(QStringLiteral("DirectCall")));
    // Mail is stored as on but has no recipient, so the command isn't given and the hub's switch
    // stays off, while the stored setting is left as it was.
    EXPECT_EQ(view.Calls.count(QStringLiteral("EMailNotify")), 0);
    EXPECT_FALSE(hub->NotifyTimers()->EnableMails());
    EXPECT_TRUE(hub->CurrentProperties().MailNotifyActive) << "the stored switch stays";
    EXPECT_FALSE(hub->CanDirectCall);
    EXPECT_TRUE(hub->NotifyTimers()->EnableAppNotify());
    EXPECT_FALSE(hub->EnableSounds);
    EXPECT_TRUE(view.Notices.isEmpty());
    EXPECT_TRUE(hub->DataHandling()->IsRunning());
}

TEST_F(Startup, AFailedStepIsReportedAndTheSearchStillStarts)
{
    Prepare(3, 2, 4);
    auto hub = MakeHub();
    TRecordingView view(*hub);
    // Asking for this class's parking list throws; the step has to catch it and go on.
    view.FailingParking = seTumbril;
    TStartupSequence sequence(*hub, *hub, *hub, view);
    sequence.Timing = Quick();
    sequence.Run(QStringLiteral("demo"), QStringLiteral("demo"));

    ASSERT_EQ(view.Notices.size(), 1);
    // The notice is the exception's own text with "Fehler: " in front.
    EXPECT_EQ(view.Notices[0], QStringLiteral("Fehler: Parkplatzliste nicht bereit"));
    // The classes after the failing one are loaded all the same.
    EXPECT_EQ(view.Parking[seTrailer]->RowCount(), 4);
    EXPECT_EQ(view.Parking[seBike]->RowCount(), 2);
    // Nine offers bring no sheet, so the start page is there without waiting for a timer.
    EXPECT_EQ(view.StartPage.isEmpty(), false);
    // The last of the four switches is reached too, so the failure didn't cut the later steps
    // short.
    EXPECT_TRUE(view.Calls.contains(QStringLiteral("Sounds")));
    EXPECT_TRUE(hub->DataHandling()->IsRunning());
}

}  // namespace
