/*
 * Turns the reports of a system event source into reactions queued to the main thread, and runs
 * three timers beside them: wake recovery, the wait before sleep and the idle pass. The source's
 * handlers only post; the Do methods then act through the callbacks in FServices. Sleep stops the
 * engine and holds the machine until the workers have ended or a deadline passes, while wake and
 * activation start the recovery that restarts the engine. After Stop no recovery starts and idle
 * passes do nothing, but a sleep is still answered.
 */
#include "QOR.Hub.SystemEvents.h"

#include "QOR.Hub.Guard.h"
#include "QOR.Hub.View.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"

namespace {

constexpr qint64 ParkingDeletedGapMs = 600000;
constexpr int ConnectivityToastMs = 8000;
constexpr double ConnectivityFontSize = 12;
constexpr int ParkingToastMs = 10000;
constexpr double ParkingFontSize = 15;
constexpr qint64 CacheClearMinutes = 2;     // more than this since the last clearing
constexpr qint64 ActiveWithinMinutes = 3;   // the user counts as present
constexpr qint64 BlankAfterMinutes = 4;     // more than this without activity

const QString ParkingCaption = QStringLiteral("Parkplatz Info");

// The division drops the rest, so "more than 2" holds only from three full minutes on: 179 s gives
// 2, 180 s gives 3.
qint64 WholeMinutes(const QDateTime& AFrom, const QDateTime& ATo)
{
    return AFrom.secsTo(ATo) / 60;
}

}  // namespace

THubSystemEvents::THubSystemEvents(std::unique_ptr<TSystemEventSource> ASource, TServices AServices)
    : FSource(std::move(ASource)), FServices(std::move(AServices))
{
    FCreated = qor::Now();
    // Counting from the creation makes the first clearing wait its full interval too.
    FLastCacheClear = FCreated;
    // Starts from the source's present state, so only a later change shows a toast.
    FWasConnected = FSource->IsConnected();
    FWakeRecoveryTimer.setInterval(WakeFirstAttemptMs);
    QObject::connect(&FWakeRecoveryTimer, &QTimer::timeout, &FContext,
                     qor::GuardedCall("wake recovery", [this] { DoWakeRecoveryTimer(); }));
    FStopWait.setInterval(StopPollMs);
    QObject::connect(&FStopWait, &QTimer::timeout, &FContext,
                     qor::GuardedCall("waiting for the search to stop", [this] { DoStopWaitTimer(); }));
    // The event loop has no idle call of its own; a pass every second
    // between events does the same, the handler rate-limits itself.
    FIdleTimer.setInterval(IdlePollMs);
    QObject::connect(&FIdleTimer, &QTimer::timeout, &FContext,
                     qor::GuardedCall("idle pass", [this] { DoApplicationIdle(); }));
    FIdleTimer.start();
    Connect();
}

THubSystemEvents::~THubSystemEvents()
{
    // FSource is declared first and so destroyed last. A report coming while it goes down would
    // otherwise reach handlers that queue on the already destroyed FContext.
    FSource->Handlers = {};
}

// Wraps a reaction so that calling the result only posts it. AWhere is kept as a pointer, so it
// must outlive the handler, as the string literals passed here do.
std::function<void()> THubSystemEvents::Queued(const char* AWhere, std::function<void()> AReaction)
{
    return [this, AWhere, AReaction = std::move(AReaction)] {
        qor::QueueMainThread(&FContext, qor::GuardedCall(AWhere, AReaction));
    };
}

void THubSystemEvents::Connect()
{
    TSystemEventSource::THandlers& handlers = FSource->Handlers;
    handlers.Sleep = Queued("sleep", [this] { DoSleep(); });
    handlers.Wake = Queued("wake", [this] { DoWake(); });
    handlers.PowerOff = Queued("power-off", [this] { DoPowerOff(); });
    handlers.WillTerminate = Queued("end of the application", [this] { DoWillTerminate(); });
    handlers.BecameActive = Queued("activation", [this] { DoBecameActive(); });
    handlers.ClockChanged = Queued("clock change", [this] {
        if (FServices.ReCheckLogin)
            FServices.ReCheckLogin();
    });
    // This report carries a value, which Queued has no parameter for. A closure holding the value
    // is therefore built for each report, and the trailing call posts it at once.
    handlers.ConnectivityChanged = [this](bool AConnected) {
        Queued("reachability", [this, AConnected] { DoConnectivityChange(AConnected); })();
    };
}

void THubSystemEvents::Stop()
{
    // Stopping the timers alone would not do, as a wake reported later would start the recovery
    // again. FStopWait keeps running, so a sleep already waiting still gets its answer.
    FStopped = true;
    StopWakeRecovery();
    FIdleTimer.stop();
}

// --- sleep, wake, power-off, activation ------------------------------------------

void THubSystemEvents::DoSleep()
{
    // Comes before the engine is stopped, since a pending attempt would restart it while the
    // machine goes to sleep.
    StopWakeRecovery();
    FWakeRecoveryStarted = qor::Now();
    FWakeRecoveryAttempts = 0;
    // Also during the shut-down: nothing may poll while the machine sleeps.
    if (FServices.EngineExists())
        FServices.StopEngine(smAll);
    // The workers end on their own threads; the machine waits for them a
    // little, never the main thread.
    FStopDeadline = FServices.Ticks() + StopWaitMs;
    // The first check is made directly: with no workers left the machine may sleep at once,
    // without waiting for a poll.
    DoStopWaitTimer();
}

void THubSystemEvents::DoStopWaitTimer()
{
    // No engine counts as ended. Otherwise the workers are polled every 100 ms until the 3000 ms
    // are over, and then the sleep proceeds with whatever still runs.
    const bool ended = !FServices.EngineExists() || FServices.EngineWorkers() == 0;
    if (!ended && FServices.Ticks() < FStopDeadline) {
        FStopWait.start();
        return;
    }
    // Stopped before the answer, because an active FStopWait tells DoWake that the sleep is still
    // unanswered.
    FStopWait.stop();
    FSource->SleepMayProceed();
}

void THubSystemEvents::DoWake()
{
    // A wake while the workers are still ending: the machine is awake, the
    // recovery replaces what is left of them later.
    if (FStopWait.isActive()) {
        FStopWait.stop();
        FSource->SleepMayProceed();
    }
    StartWakeRecovery();
}

void THubSystemEvents::DoPowerOff()
{
    qCInfo(lcApp) << "the system powers off: the program ends";
    // Set ahead of Terminate, which closes the main window: the close must already be a forced one
    // by then.
    FServices.SetForcedClose();
    if (!FServices.IsShuttingDown())
        FServices.BeginShutdown();
    FServices.Terminate();
}

void THubSystemEvents::DoWillTerminate()
{
    qCInfo(lcApp) << "the application is told to end";
    FServices.SetForcedClose();
    // After a power-off the shut-down has begun already, and this keeps it from beginning twice.
    // Terminate is not called, as the application is ending anyway.
    if (!FServices.IsShuttingDown())
        FServices.BeginShutdown();
}

void THubSystemEvents::DoBecameActive()
{
    // Covers an engine that stands still without a wake being reported; a running one is left
    // alone.
    if (!FServices.IsShuttingDown() && FServices.EngineExists() && !FServices.EngineRunning())
        StartWakeRecovery();
}

// --- wake recovery -----------------------------------------------------------------

void THubSystemEvents::StartWakeRecovery()
{
    if (FStopped || FServices.IsShuttingDown() || !FServices.SearchStarted())
        return;
    FWakeRecoveryStarted = qor::Now();
    FWakeRecoveryAttempts = 0;
    // A second wake starts the first wait again.
    FWakeRecoveryTimer.stop();
    // An earlier recovery may have left the timer at the longer retry interval.
    FWakeRecoveryTimer.setInterval(WakeFirstAttemptMs);
    FWakeRecoveryTimer.start();
}

void THubSystemEvents::StopWakeRecovery()
{
    FWakeRecoveryTimer.stop();
    FWakeRecoveryAttempts = 0;
}

// Makes one attempt and decides on the next. Attempts come about 8, 23, 38 s and so on after the
// start; the one at 113 s may still be followed by another, the one at 128 s is past the 120 s
// limit and is the last, even if workers are missing.
void THubSystemEvents::DoWakeRecoveryTimer()
{
    if (FServices.IsShuttingDown() || !FServices.EngineExists()) {
        StopWakeRecovery();
        return;
    }
    ++FWakeRecoveryAttempts;
    // QTimer repeats by itself; stopped here, it runs again only if this attempt was not enough.
    FWakeRecoveryTimer.stop();
    FServices.ReCheckLogin();
    FServices.RestartEngine(smAll);
    if (FServices.EngineWorkers() < VehicleClassCount
        && FWakeRecoveryStarted.secsTo(qor::Now()) < WakeGiveUpSecs) {
        FWakeRecoveryTimer.setInterval(WakeRetryMs);
        FWakeRecoveryTimer.start();
    } else {
        StopWakeRecovery();
    }
}

// --- reachability -----------------------------------------------------------------

void THubSystemEvents::DoConnectivityChange(bool AIsConnected)
{
    // A source that repeats the same state causes no second toast.
    if (AIsConnected == FWasConnected)
        return;
    FWasConnected = AIsConnected;
    if (AIsConnected)
        FServices.ShowToast(QStringLiteral("Verbindung Ok"), QStringLiteral("Internetverbindung wiederhergestellt."),
                            ttInfo, ConnectivityToastMs, ConnectivityFontSize);
    else
        FServices.ShowToast(QStringLiteral("Keine Verbindung"),
                            QStringLiteral("Achtung: Es konnte keine Internetverbindung festgestellt werden."),
                            ttWarning, ConnectivityToastMs, ConnectivityFontSize);
}

// --- idle handler --------------------------------------------------------------------

void THubSystemEvents::DoApplicationIdle()
{
    const qint64 ticks = FServices.Ticks();
    // The timer fires every second, but work is done only when more than 20 s have passed since
    // the last pass.
    if (FStopped || ticks <= FLastCheck + IdleGapMs)
        return;
    FLastCheck = ticks;
    ParkedSummary();
    THubView* view = FServices.View();
    QDateTime activity = view ? view->UserActivity() : QDateTime();
    // Before the first click, or without a view, the user's absence is counted from the creation.
    if (!activity.isValid())
        activity = FCreated;
    const QDateTime now = qor::Now();
    ClearCachesWhenDue(now, activity);
    // True from 300 s without activity, and then again on each pass until the user clicks.
    if (view && WholeMinutes(activity, now) > BlankAfterMinutes)
        view->BlankBrowsers(true);
}

// Reports the hub's two counters and zeroes what it has told. Removals are told at most once in
// ten minutes, updates at each pass. With 3 removed and 2 updated five minutes after the last
// removal toast, only the 2 are shown and zeroed; the 3 stay counted for a later toast.
void THubSystemEvents::ParkedSummary()
{
    int& deleted = *FServices.ParkingDeleted;
    int& updated = *FServices.ParkingUpdated;
    const qint64 now = FServices.Ticks();
    // 0 means no removal toast yet, so the first one need not wait.
    const bool pauseOver = FLastParkingDeletedToast == 0 || FLastParkingDeletedToast + ParkingDeletedGapMs < now;
    if (deleted > 0 && pauseOver) {
        const QString text = updated > 0
                                 ? QStringLiteral("%1 Fahrzeug(e) sind nicht mehr verfügbar. %2 Fahrzeug(e) wurden "
                                                  "aktualisiert.")
                                       .arg(deleted)
                                       .arg(updated)
                                 : QStringLiteral("%1 Fahrzeug(e) sind nicht mehr verfügbar.").arg(deleted);
        FServices.ShowToast(ParkingCaption, text, updated > 0 ? ttInfo : ttDeleted, ParkingToastMs, ParkingFontSize);
        FLastParkingDeletedToast = now;
        deleted = 0;
        updated = 0;
    } else if (updated > 0) {
        FServices.ShowToast(ParkingCaption, QStringLiteral("%1 Fahrzeug(e) wurden aktualisiert.").arg(updated),
                            ttUpdate, ParkingToastMs, ParkingFontSize);
        updated = 0;
    }
}

void THubSystemEvents::ClearCachesWhenDue(const QDateTime& ANow, const QDateTime& AActivity)
{
    if (WholeMinutes(FLastCacheClear, ANow) <= CacheClearMinutes)
        return;
    FLastCacheClear = ANow;
    // While the user is there, only what is out of sight and not on the
    // pages shown.
    if (WholeMinutes(AActivity, ANow) <= ActiveWithinMinutes)
        FServices.ClearCaches(false, true, true);
    else
        FServices.ClearCaches(false, false, false);
}

// --- login re-check ---------------------------------------------------------------

std::optional<TLoginReCheckReason> THubSystemEvents::LoginReCheckReason(const QString& AResult)
{
    if (AResult == QLatin1String("2"))
        return TLoginReCheckReason{2, QStringLiteral("Ihre Zugangsdaten sind fehlerhaft (999).")};
    // Both answers show the same text; Code still tells them apart. toInt cannot fail on these two
    // strings.
    if (AResult == QLatin1String("3") || AResult == QLatin1String("4"))
        return TLoginReCheckReason{AResult.toInt(), QStringLiteral("Ihr Zugang wurde gesperrt.")};
    return std::nullopt;
}
