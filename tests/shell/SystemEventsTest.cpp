// The hub's reactions to sleep, wake, power-off, clock changes and the
// network, driven through a fake event source under a fixed clock and
// tick count; the idle handler's gates; and the desktop's source against a
// logind of the test's own on a private bus.

#include "HubFakes.h"
#include "PrivateBus.h"
#include "QOR.Data.Handling.h"
#include "QOR.Hub.SystemEvents.h"
#include "QOR.Platform.Clock.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

using hubtest::TFakeEventSource;
using hubtest::TFakeView;

// Each SetUp() builds its fixed clock from this moment, so the seconds a test advances count from
// 09:00:00. After AdvanceSecs(180) the hub's time is 09:03:00, however long the test really takes.
const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0));

// The reactions are queued rather than run inside the source's call, so a test sees their effect
// only after this. It handles what is pending and does not wait, so no timer has to run out for a
// test to go on.
void Deliver()
{
    QCoreApplication::processEvents();
}

// The hub as the reactions see it, recording what they do.
struct TRecorder {
    bool ShuttingDown = false;
    bool SearchStarted = true;
    bool EngineExists = true;
    bool EngineRunning = true;
    int Workers = 8;
    qint64 Ticks = 1000000;
    int Deleted = 0;
    int Updated = 0;
    bool HasView = true;
    TFakeView View;
    QStringList Calls;
    QStringList Toasts;  // "caption: text|type|duration|font size"

    // The lambdas read the fields when they are called, not when the services are built, so a test
    // can change a field between two events. They capture this recorder by address, so it must
    // stay in place for as long as a handler holds the services.
    THubSystemEvents::TServices Services()
    {
        THubSystemEvents::TServices s;
        s.IsShuttingDown = [this] { return ShuttingDown; };
        s.BeginShutdown = [this] { Calls << "begin shut-down"; };
        s.SetForcedClose = [this] { Calls << "forced close"; };
        s.Terminate = [this] { Calls << "terminate"; };
        s.ReCheckLogin = [this] { Calls << "re-check"; };
        s.SearchStarted = [this] { return SearchStarted; };
        s.EngineExists = [this] { return EngineExists; };
        s.EngineRunning = [this] { return EngineRunning; };
        s.EngineWorkers = [this] { return Workers; };
        // Only the running flag drops here; Workers stays as it is. A test can therefore hold the
        // state between the order to stop and the end of the last worker, and end it by setting
        // Workers to 0.
        s.StopEngine = [this](TStopMode AMode) {
            Calls << QStringLiteral("stop %1").arg(int(AMode));
            EngineRunning = false;
        };
        // This records the call and changes neither EngineRunning nor Workers. What the recovery
        // finds after a restart is what the test has put into Workers.
        s.RestartEngine = [this](TStopMode AMode) { Calls << QStringLiteral("restart %1").arg(int(AMode)); };
        s.ShowToast = [this](const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                             double AFontSize) {
            // Caption and text go in with one call, so a place marker inside the caption is not
            // filled by the text. The font size 12.0 is printed as 12, which is why the expected
            // strings end in "|12" or "|15".
            Toasts << QStringLiteral("%1: %2|%3|%4|%5").arg(ACaption, AMSG).arg(int(AType)).arg(ADuration).arg(AFontSize);
        };
        s.ClearCaches = [this](bool A, bool B, bool C) { Calls << QStringLiteral("clear %1 %2 %3").arg(A).arg(B).arg(C); };
        s.View = [this]() -> THubView* { return HasView ? &View : nullptr; };
        s.Ticks = [this] { return Ticks; };
        // The handler gets the addresses of the counters because it sets them back itself once a
        // toast has reported them; ParkedOfferSummary reads both after the pass.
        s.ParkingDeleted = &Deleted;
        s.ParkingUpdated = &Updated;
        return s;
    }
};

// Drives one handler without waiting for real timers: events enter through Source->Handlers, and
// the timer and idle methods are called by hand. Time comes from two places, the fixed Clock and
// the recorder's Ticks, and a test has to move the one its rule depends on.
class SystemEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock = std::make_shared<qor::TFixedClock>(Start);
        qor::SetClock(Clock);
        auto source = std::make_unique<TFakeEventSource>();
        // The plain pointer is taken before the move, since the handler owns the source
        // afterwards. It must not be used once Events has been reset.
        Source = source.get();
        Events = std::make_unique<THubSystemEvents>(std::move(source), Hub.Services());
    }
    void TearDown() override
    {
        // The handler goes first, so that its whole life, its end included, runs under the fixed
        // clock.
        Events.reset();
        qor::SetClock(nullptr);
    }
    // One event with its reaction: when this returns, the queued part has run too. Tests that look
    // at the moment in between, or send several events in a row, call the handler directly and
    // then Deliver().
    void Emit(const std::function<void()>& AHandler)
    {
        AHandler();
        Deliver();
    }
    // Checks the interval as well as the running state, because it tells the two waits apart: 8000
    // ms for the first try after a wake, 15000 ms between the later ones.
    bool Armed(int AIntervalMs) const
    {
        return Events->WakeRecoveryTimer().isActive() && Events->WakeRecoveryTimer().interval() == AIntervalMs;
    }

    std::shared_ptr<qor::TFixedClock> Clock;
    TRecorder Hub;
    TFakeEventSource* Source = nullptr;
    std::unique_ptr<THubSystemEvents> Events;
};

// The handler is called without Emit() here, as the empty list before Deliver() is the point: the
// source gets control back before the hub does anything.
TEST_F(SystemEvents, ReactionsRunAfterTheSourceReturned)
{
    Source->Handlers.Sleep();
    EXPECT_TRUE(Hub.Calls.isEmpty());
    Deliver();
    EXPECT_EQ(Hub.Calls, QStringList{"stop 0"});
}

// A sleep event stops the engine but keeps the machine waiting while workers remain. Each
// DoStopWaitTimer() looks again and releases the sleep when the worker count is 0 or StopWaitMs
// ticks have passed since the sleep event.
TEST_F(SystemEvents, SleepLetsTheMachineGoOnceTheWorkersEndedOrTheWaitIsOver)
{
    Emit(Source->Handlers.Sleep);
    EXPECT_TRUE(Events->WaitingForStop());
    EXPECT_EQ(Source->SleepReleases, 0);
    Hub.Workers = 0;
    Events->DoStopWaitTimer();
    EXPECT_EQ(Source->SleepReleases, 1);
    EXPECT_FALSE(Events->WaitingForStop());

    // Workers that do not end hold the machine only so long.
    Hub.Workers = 3;
    // The engine is already stopped from the first sleep, yet the workers that remain are waited
    // for again. One tick short of StopWaitMs the count of releases stays at 1; at exactly
    // StopWaitMs it goes to 2.
    Emit(Source->Handlers.Sleep);
    Hub.Ticks += THubSystemEvents::StopWaitMs - 1;
    Events->DoStopWaitTimer();
    EXPECT_EQ(Source->SleepReleases, 1);
    Hub.Ticks += 1;
    Events->DoStopWaitTimer();
    EXPECT_EQ(Source->SleepReleases, 2);
}

// The wake only arms the timer; the search is restarted in the timer's passes, run by hand here at
// 8, 119 and 120 seconds after the wake. With fewer than eight workers each pass arms the next
// wait, until the two minutes are full.
TEST_F(SystemEvents, WakeRestartsTheSearchAfterTheDelaysAndGivesUpAfterTwoMinutes)
{
    // With no worker left, the sleep has nothing to wait for and the wake meets a finished stop.
    // The wake during a stop has a test of its own below.
    Hub.Workers = 0;
    Emit(Source->Handlers.Sleep);
    Emit(Source->Handlers.Wake);
    EXPECT_TRUE(Armed(8000));
    EXPECT_EQ(Hub.Calls, QStringList{"stop 0"});

    Clock->AdvanceSecs(8);
    Hub.Workers = 5;  // three classes did not come back
    Events->DoWakeRecoveryTimer();
    EXPECT_EQ(Hub.Calls, (QStringList{"stop 0", "re-check", "restart 0"}));
    EXPECT_TRUE(Armed(15000));
    EXPECT_EQ(Events->WakeRecoveryAttempts(), 1);

    Clock->AdvanceSecs(111);  // 119 s after the wake
    Events->DoWakeRecoveryTimer();
    EXPECT_TRUE(Armed(15000));
    Clock->AdvanceSecs(1);
    Events->DoWakeRecoveryTimer();
    EXPECT_FALSE(Events->WakeRecoveryTimer().isActive());
    EXPECT_EQ(Events->WakeRecoveryAttempts(), 0);
    // One restart for each pass, at 8, 119 and 120 seconds: the pass that gives up still tries a
    // last time before it leaves the timer off.
    EXPECT_EQ(Hub.Calls.count("restart 0"), 3);
}

// The counterpart to the five workers above: with all eight there, the first pass ends the
// recovery and no 15-second wait follows.
TEST_F(SystemEvents, AllEightWorkersBackEndTheRecovery)
{
    Emit(Source->Handlers.Wake);
    Hub.Workers = 8;
    Events->DoWakeRecoveryTimer();
    EXPECT_FALSE(Events->WakeRecoveryTimer().isActive());
}

// The first pass finds no workers and moves on to the 15-second wait with one attempt counted. The
// second wake must discard both, or the new recovery would begin with the old one's wait and
// count.
TEST_F(SystemEvents, ASecondWakeStartsTheFirstWaitAgain)
{
    Hub.Workers = 0;
    Emit(Source->Handlers.Wake);
    Events->DoWakeRecoveryTimer();
    ASSERT_TRUE(Armed(15000));
    Emit(Source->Handlers.Wake);
    EXPECT_TRUE(Armed(8000));
    EXPECT_EQ(Events->WakeRecoveryAttempts(), 0);
}

// The wake ends the wait for the stop and releases the sleep at once, although workers remain. The
// activation that follows must not add a second recovery: both share one timer, so a single pass
// gives a single restart. The recorder still reports eight workers, which ends the recovery there.
TEST_F(SystemEvents, AWakeWhileTheStopIsInProgressStartsOneSetOfWorkers)
{
    Emit(Source->Handlers.Sleep);
    ASSERT_TRUE(Events->WaitingForStop());  // the eight workers are still ending
    Emit(Source->Handlers.Wake);
    EXPECT_FALSE(Events->WaitingForStop());
    EXPECT_EQ(Source->SleepReleases, 1);
    Emit(Source->Handlers.BecameActive);  // the engine is not running: the same wait again
    EXPECT_TRUE(Armed(8000));
    Events->DoWakeRecoveryTimer();
    EXPECT_EQ(Hub.Calls, (QStringList{"stop 0", "re-check", "restart 0"}));
    EXPECT_FALSE(Events->WakeRecoveryTimer().isActive());
}

// A wake starts the recovery even if the engine still counts as running, but not before the search
// was ever started. An activation starts it only for an engine that exists and has stopped. The
// shut-down blocks both.
TEST_F(SystemEvents, WhenTheRecoveryStarts)
{
    struct TCase {
        const char* Name;
        bool Activation;  // else a wake
        bool ShuttingDown, SearchStarted, EngineExists, EngineRunning;
        bool Armed;
    } cases[] = {
        {"wake", false, false, true, true, true, true},
        {"wake during the shut-down", false, true, true, true, false, false},
        {"wake before any login", false, false, false, true, false, false},
        {"activation with a stopped engine", true, false, true, true, false, true},
        {"activation with a running engine", true, false, true, true, true, false},
        {"activation without an engine", true, false, true, false, false, false},
        {"activation during the shut-down", true, true, true, true, false, false},
    };
    for (const TCase& c : cases) {
        // The cases share one handler, so a timer armed by the case before would otherwise still
        // be active and pass for this one's result.
        Events->StopWakeRecovery();
        Hub.ShuttingDown = c.ShuttingDown;
        Hub.SearchStarted = c.SearchStarted;
        Hub.EngineExists = c.EngineExists;
        Hub.EngineRunning = c.EngineRunning;
        Emit(c.Activation ? Source->Handlers.BecameActive : Source->Handlers.Wake);
        EXPECT_EQ(Events->WakeRecoveryTimer().isActive(), c.Armed) << c.Name;
    }
}

// The shut-down keeps a wake from restarting the search, but it must not keep a sleep from
// stopping it.
TEST_F(SystemEvents, SleepDuringTheShutdownStillStopsTheSearch)
{
    Hub.ShuttingDown = true;
    Emit(Source->Handlers.Sleep);
    EXPECT_EQ(Hub.Calls, QStringList{"stop 0"});
}

// Forced close is set on each of these events, while the shut-down is begun only if none is under
// way. Only the power-off asks the program to terminate; with WillTerminate it is ending already.
TEST_F(SystemEvents, PowerOffAndTheApplicationsEndBeginTheShutdownOnce)
{
    Emit(Source->Handlers.PowerOff);
    EXPECT_EQ(Hub.Calls, (QStringList{"forced close", "begin shut-down", "terminate"}));
    Hub.Calls.clear();
    // Set by hand, because the recorder's BeginShutdown only notes the call and leaves the flag
    // alone.
    Hub.ShuttingDown = true;
    Emit(Source->Handlers.PowerOff);
    Emit(Source->Handlers.WillTerminate);
    EXPECT_EQ(Hub.Calls, (QStringList{"forced close", "terminate", "forced close"}));
    Hub.Calls.clear();
    Hub.ShuttingDown = false;
    Emit(Source->Handlers.WillTerminate);
    EXPECT_EQ(Hub.Calls, (QStringList{"forced close", "begin shut-down"}));
}

// A connection is assumed at the start, so the first report of true says nothing new. Of the five
// reports only the second and the fourth change the state, which gives two toasts. All are queued
// before one Deliver(), so their order is checked too.
TEST_F(SystemEvents, ReachabilityToastsOnlyOnAChange)
{
    Source->Handlers.ConnectivityChanged(true);
    Source->Handlers.ConnectivityChanged(false);
    Source->Handlers.ConnectivityChanged(false);
    Source->Handlers.ConnectivityChanged(true);
    Source->Handlers.ConnectivityChanged(true);
    Deliver();
    EXPECT_EQ(Hub.Toasts,
              (QStringList{"Keine Verbindung: Achtung: Es konnte keine Internetverbindung festgestellt werden.|1|8000|12",
                           "Verbindung Ok: Internetverbindung wiederhergestellt.|0|8000|12"}));
}

// Without Stop() both steps would show: the updated offer would give a toast and the wake would
// arm the timer.
TEST_F(SystemEvents, AfterTheShutdownNoRecoveryAndNoIdlePass)
{
    Events->Stop();
    Hub.Updated = 1;
    Events->DoApplicationIdle();
    Emit(Source->Handlers.Wake);
    EXPECT_TRUE(Hub.Toasts.isEmpty());
    EXPECT_FALSE(Events->WakeRecoveryTimer().isActive());
}

// --- idle handler --------------------------------------------------------------

TEST_F(SystemEvents, IdlePassesComeAtMostEveryTwentySeconds)
{
    // An updated offer makes a pass visible: a pass that runs shows one toast and sets the counter
    // back to 0, so it has to be set again before the next try.
    Hub.Updated = 1;
    Events->DoApplicationIdle();
    ASSERT_EQ(Hub.Toasts.size(), 1);
    Hub.Updated = 1;
    // The first pass ran at tick 1000000. The tries at 1019000 and 1020000 are turned away, and
    // the one at 1020001 runs, as more than 20000 ms must have gone by. A try that is turned away
    // does not start the wait anew.
    Hub.Ticks += 19000;
    Events->DoApplicationIdle();
    Hub.Ticks += 1000;  // exactly 20 s after the pass: still nothing
    Events->DoApplicationIdle();
    EXPECT_EQ(Hub.Toasts.size(), 1);
    Hub.Ticks += 1;
    Events->DoApplicationIdle();
    EXPECT_EQ(Hub.Toasts.size(), 2);
}

// Only the toast about removed offers has a pause, of ten minutes. During it the removed count is
// kept for a later pass, while updated offers are still reported and set to 0. The end is
// exclusive: 600000 ms after the last such toast is still too early, 600001 is not.
TEST_F(SystemEvents, ParkedOfferSummary)
{
    const QString gone = QStringLiteral("Parkplatz Info: %1 Fahrzeug(e) sind nicht mehr verfügbar.");
    const QString changed = QStringLiteral("Parkplatz Info: %1 Fahrzeug(e) wurden aktualisiert.");
    struct TCase {
        const char* Name;
        qint64 LastDeletedToastAgoMs;  // -1: none yet
        int Deleted, Updated;
        QString Toast;  // empty: none
        int DeletedAfter, UpdatedAfter;
    } cases[] = {
        {"both", -1, 3, 2,
         QStringLiteral("Parkplatz Info: 3 Fahrzeug(e) sind nicht mehr verfügbar. 2 Fahrzeug(e) wurden aktualisiert.|0"),
         0, 0},
        {"removed only", -1, 1, 0, gone.arg(1) + "|4", 0, 0},
        {"changed only", -1, 0, 4, changed.arg(4) + "|3", 0, 0},
        {"nothing", -1, 0, 0, QString(), 0, 0},
        {"both within the pause", 300000, 1, 2, changed.arg(2) + "|3", 1, 0},
        {"removed within the pause", 300000, 1, 0, QString(), 1, 0},
        {"removed at the end of the pause", 600000, 1, 0, QString(), 1, 0},
        {"removed after the pause", 600001, 2, 0, gone.arg(2) + "|4", 0, 0},
    };
    for (const TCase& c : cases) {
        // The recorder is not renewed with the handler: its ticks run on from case to case, and
        // toasts and counters keep their values, so they are set again below.
        SetUp();  // a fresh handler: no earlier toast
        if (c.LastDeletedToastAgoMs >= 0) {
            // A pass with one removed offer shows the toast from which the pause is counted. The
            // ages in the table are all far above the 20 seconds between idle passes, so only the
            // pause decides the result.
            Hub.Deleted = 1;
            Events->DoApplicationIdle();
            Hub.Ticks += c.LastDeletedToastAgoMs;
        }
        Hub.Toasts.clear();
        Hub.Deleted = c.Deleted;
        Hub.Updated = c.Updated;
        Events->DoApplicationIdle();
        // The duration of 10000 ms and the font size of 15 are common to all of these toasts, so
        // the table's texts end with the type.
        const QStringList expected = c.Toast.isEmpty() ? QStringList() : QStringList{c.Toast + "|10000|15"};
        EXPECT_EQ(Hub.Toasts, expected) << c.Name;
        EXPECT_EQ(Hub.Deleted, c.DeletedAfter) << c.Name;
        EXPECT_EQ(Hub.Updated, c.UpdatedAfter) << c.Name;
        // The framework calls TearDown() once more after the last case. That is harmless, as
        // resetting an empty pointer does nothing and the clock is simply unset again.
        TearDown();
    }
}

// The caches are first cleared 180 seconds after the start. The flags passed depend on how long
// the user has been away, and the browser is blanked from 300 seconds on, not yet at 299. Without
// any click the result changes with the time since the start: at 200 seconds the user counts as
// present, at 600 as away.
TEST_F(SystemEvents, CacheClearingAndBrowserBlanking)
{
    struct TCase {
        const char* Name;
        qint64 SecsSinceStart;
        qint64 ActivityAgoSecs;  // -1: no click yet
        bool HasView;
        QString Clear;  // empty: none
        bool Blanked;
    } cases[] = {
        {"under three minutes", 179, 10, true, QString(), false},
        {"user present", 180, 60, true, "clear 0 1 1", false},
        {"no click since the start", 200, -1, true, "clear 0 1 1", false},
        {"user away four whole minutes", 600, 299, true, "clear 0 0 0", false},
        {"user away five minutes", 600, 300, true, "clear 0 0 0", true},
        {"no click for ten minutes", 600, -1, true, "clear 0 0 0", true},
        {"no window", 600, -1, false, "clear 0 0 0", false},
    };
    for (const TCase& c : cases) {
        SetUp();
        Hub.HasView = c.HasView;
        Clock->AdvanceSecs(c.SecsSinceStart);
        // Must follow the advance of the clock, since the click is reckoned back from the new
        // time: 600 seconds after the start and 299 ago puts it at 09:05:01. An invalid date means
        // that there was no click yet.
        Hub.View.Activity = c.ActivityAgoSecs < 0 ? QDateTime() : Clock->Now().addSecs(-c.ActivityAgoSecs);
        // The recorder and its view live through all cases, so what the last one recorded has to
        // go before this pass.
        Hub.View.Blanked.clear();
        Hub.Calls.clear();
        Events->DoApplicationIdle();
        EXPECT_EQ(Hub.Calls, c.Clear.isEmpty() ? QStringList() : QStringList{c.Clear}) << c.Name;
        EXPECT_EQ(Hub.View.Blanked, c.Blanked ? QList<bool>{true} : QList<bool>()) << c.Name;
        TearDown();
    }
}

// The passes come 180, 359 and 360 seconds after the start. The second is 179 seconds after the
// first clearing and does nothing, the third is exactly 180 after it and clears again.
TEST_F(SystemEvents, TheCachesAreClearedAgainOnlyThreeMinutesLater)
{
    Clock->AdvanceSecs(180);
    Events->DoApplicationIdle();
    Clock->AdvanceSecs(179);
    // Idle passes are spaced by ticks, the clearing by the clock. The ticks move well past 20
    // seconds here, so that a pass really runs and only the three minutes can hold the clearing
    // back.
    Hub.Ticks += 30000;
    Events->DoApplicationIdle();
    Clock->AdvanceSecs(1);
    Hub.Ticks += 30000;
    Events->DoApplicationIdle();
    EXPECT_EQ(Hub.Calls.count(), 2);
}

// --- through the hub -------------------------------------------------------------

class SystemEventsHub : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock = std::make_shared<qor::TFixedClock>(Start);
        qor::SetClock(Clock);
        auto parts = std::make_unique<hubtest::TRecordingParts>();
        // The parts get the address of the test's tick count, so adding to Ticks moves the hub's
        // time without another call.
        parts->Ticks = &Ticks;
        Parts = parts.get();
        Hub = std::make_unique<TDMMain>(std::move(parts));
        Hub->SetView(&View);
    }
    void TearDown() override
    {
        // The hub must go here, not with the members: View is declared after Hub and so is
        // destroyed before it, while the hub still holds its address.
        Hub.reset();
        qor::SetClock(nullptr);
    }

    qortest::TScopedDataHome Home;
    std::shared_ptr<qor::TFixedClock> Clock;
    qint64 Ticks = 1000000;
    hubtest::TRecordingParts* Parts = nullptr;
    std::unique_ptr<TDMMain> Hub;
    TFakeView View;
};

// The changes come 11, 16, 26 and 35 seconds after the start. Those at 11 and 26 start the check;
// those at 16 and 35 come only 5 and 9 seconds after an accepted one and are dropped.
TEST_F(SystemEventsHub, AClockChangeReChecksTheLoginOncePerTenSeconds)
{
    TSystemEventSource& source = *Parts->Source;
    const auto clockChange = [&] {
        // Stopped first, so that an active timer afterwards can only come from this clock change.
        Hub->tmrReCheckLogin.stop();
        source.Handlers.ClockChanged();
        Deliver();
        return Hub->tmrReCheckLogin.isActive();
    };
    Clock->AdvanceSecs(11);
    EXPECT_TRUE(clockChange());
    Clock->AdvanceSecs(5);
    EXPECT_FALSE(clockChange());
    Clock->AdvanceSecs(10);
    EXPECT_TRUE(clockChange());
    Clock->AdvanceSecs(9);
    EXPECT_FALSE(clockChange());
}

TEST_F(SystemEventsHub, ReachabilityToastsReachTheWindow)
{
    TSystemEventSource& source = *Parts->Source;
    source.Handlers.ConnectivityChanged(false);
    Deliver();
    source.Handlers.ConnectivityChanged(true);
    Deliver();
    EXPECT_EQ(View.Toasts,
              (QStringList{"Keine Verbindung: Achtung: Es konnte keine Internetverbindung festgestellt werden.",
                           "Verbindung Ok: Internetverbindung wiederhergestellt."}));
}

// The second Deliver() takes up what the reaction has queued in its turn, so that the window's
// closing is counted before the checks.
TEST_F(SystemEventsHub, PowerOffClosesTheWindowWithoutAsking)
{
    Parts->Source->Handlers.PowerOff();
    Deliver();
    Deliver();
    EXPECT_TRUE(Hub->ForcedClose());
    EXPECT_TRUE(Hub->IsShuttingDown());
    EXPECT_EQ(View.Closed, 1);
}

// The handler works on the hub's own counter: it reports the 2 and writes the 0 back. The ticks
// are moved on so that the 20 seconds between passes cannot stand in the way.
TEST_F(SystemEventsHub, ParkedReportsReachTheIdleSummary)
{
    Hub->ParkingUpdated = 2;
    Ticks += 30000;
    Hub->SystemEvents()->DoApplicationIdle();
    EXPECT_EQ(View.Toasts, QStringList{"Parkplatz Info: 2 Fahrzeug(e) wurden aktualisiert."});
    EXPECT_EQ(Hub->ParkingUpdated, 0);
}

TEST_F(SystemEventsHub, ARefusedLoginIsShown)
{
    struct TCase {
        const char* Answer;
        const char* Shown;  // empty: nothing
    } cases[] = {
        {"1", ""},
        {"2", "Ihre Zugangsdaten sind fehlerhaft (999)."},
        {"3", "Ihr Zugang wurde gesperrt."},
        {"4", "Ihr Zugang wurde gesperrt."},
        {"5", ""},
        {"", ""},
    };
    for (const TCase& c : cases) {
        View.Warnings.clear();
        Hub->OnLogin(QLatin1String(c.Answer), QString(), QString(), QString(), 0);
        // The first character of Shown decides: in an empty text it is the terminating zero, and
        // then no warning at all is expected, not an empty one.
        EXPECT_EQ(View.Warnings, *c.Shown ? QStringList{QLatin1String(c.Shown)} : QStringList()) << c.Answer;
    }
    // Answers 3 and 4 show the same text, so the warnings above cannot tell them apart; the code
    // can.
    EXPECT_EQ(THubSystemEvents::LoginReCheckReason(QStringLiteral("4"))->Code, 4);
}

// --- with the search engine against the stand-in --------------------------------

class SystemEventsSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        hubtest::UseAsDataServer(StandIn);
        auto parts = std::make_unique<hubtest::TRecordingParts>();
        Parts = parts.get();
        Hub = std::make_unique<TDMMain>(std::move(parts));
        Hub->SetView(&View);
        Hub->LoginOk(QStringLiteral("tester"), QStringLiteral("secret"));
        Engine = Hub->DataHandling();
        Engine->Start(smAll);
        ASSERT_TRUE(qortest::WaitFor([&] { return Engine->GetActiveThreadCount() == 8; }, 10000));
    }
    void Emit(const std::function<void()>& AHandler)
    {
        AHandler();
        Deliver();
    }

    qortest::TStandIn StandIn{false, {QStringLiteral("--feed-seed"), QStringLiteral("3")}};
    qortest::TScopedDataHome Home;
    TFakeView View;
    hubtest::TRecordingParts* Parts = nullptr;
    std::unique_ptr<TDMMain> Hub;
    TDataHandlingAll* Engine = nullptr;
};

// With real workers the engine counts as stopped at once, while its threads end a little later;
// the sleep is released only when none is left. The recovery's pass is called directly to save the
// 8 seconds. All eight workers are back when it returns, so that same pass ends the recovery.
TEST_F(SystemEventsSearch, TheMachineSleepsOnceTheWorkersEndedAndTheWakeBringsThemBack)
{
    TFakeEventSource& source = *Parts->Source;
    Emit(source.Handlers.Sleep);
    EXPECT_FALSE(Engine->IsRunning());
    ASSERT_TRUE(qortest::WaitFor([&] { return source.SleepReleases == 1; }));
    EXPECT_EQ(Engine->GetActiveThreadCount(), 0);

    Emit(source.Handlers.Wake);
    ASSERT_TRUE(Hub->SystemEvents()->WakeRecoveryTimer().isActive());
    Hub->SystemEvents()->DoWakeRecoveryTimer();
    EXPECT_TRUE(Engine->IsRunning());
    EXPECT_EQ(Engine->GetActiveThreadCount(), 8);
    EXPECT_FALSE(Hub->SystemEvents()->WakeRecoveryTimer().isActive());
}

TEST_F(SystemEventsSearch, AWakeBeforeTheWorkersEndedLeavesOneSetRunning)
{
    TFakeEventSource& source = *Parts->Source;
    // Both events are queued before either reaction runs, so the wake follows the stop directly,
    // without the workers being given time to end.
    source.Handlers.Sleep();
    source.Handlers.Wake();
    Deliver();
    Hub->SystemEvents()->DoWakeRecoveryTimer();
    // The old workers end meanwhile; one set stays.
    EXPECT_TRUE(qortest::WaitFor([&] { return Engine->GetActiveThreadCount() == 8; }, 10000))
        << Engine->GetActiveThreadCount();
    EXPECT_TRUE(Engine->IsRunning());
    EXPECT_EQ(source.SleepReleases, 1);
}

// --- the desktop's source against a logind of the test's own ----------------------

class TLogindService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~TLogindService() override
    {
        for (int fd : ReadEnds)
            ::close(fd);
    }
    QStringList Inhibited;
    QList<int> ReadEnds;  // one pipe per lock: at its end, the lock is gone

    // The lock's read end: still held (false) or released by every holder.
    bool Released(int AIndex) const
    {
        // Nothing is ever written to the pipe, and it does not block. While a write end is open,
        // read() fails with -1; once the last one is closed it returns 0, the end of the file. The
        // index is that of the lock in the order of the Inhibit() calls.
        char byte;
        return ::read(ReadEnds.at(AIndex), &byte, 1) == 0;
    }

public Q_SLOTS:
    // Called over the bus, as the object is registered with all its slots. Like logind it answers
    // with a descriptor that stands for the lock: the caller holds the lock for as long as it
    // keeps that descriptor open.
    QDBusUnixFileDescriptor Inhibit(const QString& AWhat, const QString&, const QString&, const QString& AMode)
    {
        Inhibited << AWhat + "|" + AMode;
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            return {};
        ReadEnds << fds[0];
        // The original has to be closed as well. If this process kept a write end, Released()
        // could never see the end of the pipe.
        QDBusUnixFileDescriptor lock(fds[1]);  // a copy of its own
        ::close(fds[1]);
        return lock;
    }
};

using hubtest::TPrivateBus;

// Sent over the connection that owns logind's name, so the signal also reaches a receiver that
// listens to this sender only. With PrepareForSleep, true announces the sleep and false reports
// the wake.
void Signal(QDBusConnection& ABus, const char* AName, bool AStart)
{
    QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QLatin1String(AName));
    message << AStart;
    ABus.send(message);
}

TEST(DesktopEventSource, FollowsLogindsSleepWakeAndPowerOff)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    // Declared first and so destroyed last: the daemon is still there when the source and the
    // service go.
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    QDBusConnection logindBus = bus.Connect(QStringLiteral("logind"));
    TLogindService logind;
    // Object and name are both in place before the source is built, because its requests for the
    // locks are already under way when it is examined below.
    ASSERT_TRUE(logindBus.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(logindBus.registerService(QStringLiteral("org.freedesktop.login1")));

    QStringList seen;
    TDesktopEventSource source(bus.Connect(QStringLiteral("program")));
    source.Handlers.Sleep = [&] { seen << "sleep"; };
    source.Handlers.Wake = [&] { seen << "wake"; };
    source.Handlers.PowerOff = [&] { seen << "power-off"; };
    EXPECT_TRUE(source.FollowsSleep());
    // Connected after the source's own handler: once these have run, the
    // program holds the locks the answers brought.
    int answered = 0;
    // No events have been handled since the calls went out, so neither can have been answered and
    // both watchers are still there to be found.
    const auto calls = source.findChildren<QDBusPendingCallWatcher*>();
    ASSERT_EQ(calls.size(), 2);
    for (QDBusPendingCallWatcher* call : calls)
        QObject::connect(call, &QDBusPendingCallWatcher::finished, [&answered] { ++answered; });
    ASSERT_TRUE(qortest::WaitFor([&] { return logind.Inhibited.size() == 2 && answered == 2; }));
    EXPECT_EQ(logind.Inhibited, (QStringList{"sleep|delay", "shutdown|delay"}));
    // Index 0 is the first sleep lock, 1 the shutdown lock, and 2 will be the sleep lock taken
    // after the wake.
    EXPECT_FALSE(logind.Released(0));

    Signal(logindBus, "PrepareForSleep", true);
    ASSERT_TRUE(qortest::WaitFor([&] { return seen.size() == 1; }));
    EXPECT_FALSE(logind.Released(0));
    // Hearing of the sleep does not give up the lock; only this call does, which is what lets the
    // hub stop its workers first.
    source.SleepMayProceed();
    EXPECT_TRUE(qortest::WaitFor([&] { return logind.Released(0); }));

    Signal(logindBus, "PrepareForSleep", false);
    ASSERT_TRUE(qortest::WaitFor([&] { return seen.size() == 2; }));
    // Awake again, the next sleep waits for the program too.
    EXPECT_TRUE(qortest::WaitFor([&] { return logind.Inhibited.size() == 3; }));
    EXPECT_EQ(logind.Inhibited.value(2), "sleep|delay");

    Signal(logindBus, "PrepareForShutdown", true);
    ASSERT_TRUE(qortest::WaitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (QStringList{"sleep", "wake", "power-off"}));
    EXPECT_FALSE(logind.Released(1));  // held until the program is gone
}

// Two ways to have no logind: a working bus on which nobody owns its name, and a connection name
// that was never connected. In both the source must still be built and report that it cannot
// follow the sleep.
TEST(DesktopEventSource, WithoutLogindSleepIsNotFollowed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    TDesktopEventSource source(bus.Connect(QStringLiteral("program")));
    EXPECT_FALSE(source.FollowsSleep());
    TDesktopEventSource noBus{QDBusConnection(QStringLiteral("none"))};
    EXPECT_FALSE(noBus.FollowsSleep());
}

}  // namespace

#include "SystemEventsTest.moc"
