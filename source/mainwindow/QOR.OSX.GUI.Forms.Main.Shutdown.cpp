/*
 * Carries a confirmed close through its slow steps on the calling thread, while the log-out works
 * on a thread of its own and is polled. Begin sets a start tick, from which the wait sheet's delay
 * is measured, and a shared in-progress flag. The detached watchdog sleeps and then reads that
 * flag, so End has to clear it once the shut-down is over. Steps that fail or run out of time do
 * not stop the ones after them.
 */
#include "QOR.OSX.GUI.Forms.Main.Shutdown.h"

#include "QOR.Data.Handling.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.Backup.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>

namespace {

// The cast keeps the low 32 bits, which wrap after about 49.7 days. Unsigned differences survive
// that: a start of 4294967290 and a present tick of 10 give 16 ms.
quint32 SteadyTick()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// --- task --------------------------------------------------------------------

TShutdownTask::TShutdownTask(std::function<void()> AWork) : FState(std::make_shared<TState>())
{
    // The thread captures its own reference to the state and not this, so the task object may be
    // destroyed while the work still runs.
    FThread = std::thread([state = FState, work = std::move(AWork)] {
        qor::Guarded("shut-down task", work);
        state->Done = true;
    });
}

TShutdownTask::~TShutdownTask()
{
    if (!FThread.joinable())
        return;
    // Done is the thread's last write, so this join is brief. One of the two calls is needed,
    // because destroying a joinable std::thread terminates the program.
    if (FState->Done)
        FThread.join();
    else
        FThread.detach();  // given up: it ends by itself or with the process
}

bool TShutdownTask::Completed() const
{
    return FState->Done;
}

void TShutdownTask::Cancel()
{
    FState->Cancelled = true;
}

bool TShutdownTask::IsCancelled() const
{
    return FState->Cancelled;
}

// --- watchdog ----------------------------------------------------------------

TShutdownWatchdog::TShutdownWatchdog()
    // exit, not quit: quit asks every window to close, and a window still
    // open then reports to a hub that the shut-down has released.
    : Terminate([] { qor::QueueMainThread([] { QCoreApplication::exit(0); }); }),
      EndProcess([](int ACode) { std::_Exit(ACode); }), FOutcome(std::make_shared<TOutcome>())
{
}

void TShutdownWatchdog::Start(std::shared_ptr<const std::atomic<bool>> AInProgress, int ATerminateMs,
                              int AEndMs) const
{
    // Copies both callables and the shared pointers, so Terminate and EndProcess have to be
    // replaced before Start; later changes do not reach the running thread.
    std::thread([inProgress = std::move(AInProgress), outcome = FOutcome, terminate = Terminate, end = EndProcess,
                 ATerminateMs, AEndMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ATerminateMs));
        if (!inProgress->load())
            return;
        ++outcome->Terminated;
        qCWarning(lcApp) << "shut-down watchdog: the shut-down hangs, the event loop is ended";
        qor::Guarded("shut-down watchdog", terminate);
        std::this_thread::sleep_for(std::chrono::milliseconds(AEndMs));
        // The flag is read again because the shut-down may have finished in the extra time: with
        // the default limits the first check comes at 30000 ms, this one at 31500 ms.
        if (!inProgress->load())
            return;
        // Recorded before the call, since the default EndProcess does not return.
        outcome->EndedWith = 0;
        qCWarning(lcApp) << "shut-down watchdog: the shut-down still hangs, the process ends";
        end(0);
    }).detach();
}

// --- the steps ----------------------------------------------------------------

TShutdownTasks::TShutdownTasks(THubContext& AContext, THubShutdown& AHub, TShutdownView& AView)
    : Tick(SteadyTick),
      FContext(AContext),
      FHub(AHub),
      FView(AView),
      FInProgress(std::make_shared<std::atomic<bool>>(false))
{
}

TShutdownTasks::~TShutdownTasks()
{
    End();
}

void TShutdownTasks::End()
{
    FInProgress->store(false);
}

void TShutdownTasks::Run()
{
    // Has to come first: the later steps rely on the start tick and the flag it sets.
    Begin();
    FHub.BeginShutdown();
    StopShutdownTimers();
    // Started ahead of the search stop, the log-out and the backup, so that its limit covers a
    // hang in those.
    StartShutdownWatchdog();
    if (TDataHandlingAll* engine = FContext.DataHandling())
        qor::Guarded("stopping the search", [engine] { engine->Stop(smAll); });
    RunShutdownLogout(Timing.LogoutMs);
    RunShutdownBackup(Timing.BackupMs);
    // Set whatever the log-out and the backup answered; a missed limit does not keep the window
    // open.
    FReadyToClose = true;
}

void TShutdownTasks::Begin()
{
    FReadyToClose = false;
    FWaitShown = false;
    FWaitStatus = nullptr;
    FStartedTick = Tick();
    FInProgress->store(true);
    FHub.SetForcedClose(true);
}

void TShutdownTasks::StopShutdownTimers()
{
    qor::Guarded("window timers", [this] { FView.StopWindowTimers(); });
    if (THubNotifyTimers* timers = FContext.NotifyTimers()) {
        qor::Guarded("mail timer", [timers] { timers->tmrMailNotify.stop(); });
        qor::Guarded("app timer", [timers] { timers->tmrAppNotify.stop(); });
    }
    // The hub's location timer stopped with BeginShutdown.
}

void TShutdownTasks::StartShutdownWatchdog()
{
    // Begin does not reset this mark, so a repeated Run starts no second thread.
    if (FWatchdogStarted)
        return;
    FWatchdogStarted = true;
    Watchdog.Start(FInProgress, Timing.WatchdogTerminateMs, Timing.WatchdogEndMs);
}

bool TShutdownTasks::RunShutdownLogout(int TimeoutMS)
{
    const QString user = FContext.UserData().Name;
    if (user.isEmpty())
        return true;
    // A client of the task's own: the hub's may be gone before a task that
    // missed its limit ends.
    FLogout = std::make_unique<TShutdownTask>([user] {
        TServerHandling client;
        client.SetLoggedOut(user, true);
    });
    // A negative limit becomes 0; cast directly, -1 would turn into 4294967295 ms, a wait of
    // almost 50 days.
    const bool done = WaitForShutdownTask(FLogout.get(), quint32(qMax(TimeoutMS, 0)));
    if (done)
        qCInfo(lcLogin) << "logged out at the data service";
    else
        qCWarning(lcLogin) << "log-out at the data service: no answer within" << TimeoutMS << "ms";
    return done;
}

bool TShutdownTasks::RunShutdownBackup(int TimeoutMS)
{
    const qint64 last = FContext.CurrentProperties().LastBackup;
    // Zero means no backup is on record, so one is due. Otherwise the age in seconds decides:
    // 86400 still skips the backup, 86401 makes one.
    if (last != 0 && THubBackup::LocalUnixTime() - last < 86401)
        return true;
    const bool done = FHub.TryMakeDBBackupForShutdown(TimeoutMS, [this] { UpdateShutdownWait(); });
    if (done)
        qor::Guarded("writing the settings", [this] {
            FContext.PropertiesHandling()->SetProperties(&FContext.CurrentProperties());
        });
    return done;
}

bool TShutdownTasks::WaitForShutdownTask(TShutdownTask* ATask, quint32 TimeoutMS)
{
    if (ATask == nullptr)
        return true;
    const quint32 start = Tick();
    // With a limit of 0 the loop is skipped and only the check after it decides.
    while (quint32(Tick() - start) < TimeoutMS) {
        if (ATask->Completed())
            return true;
        qor::Guarded("shut-down wait", [this] {
            UpdateShutdownWait();
            QCoreApplication::processEvents();
        });
        QThread::msleep(ulong(Timing.PollMs));
    }
    // Catches a task that finished during the last sleep, after the loop had looked at it.
    if (ATask->Completed())
        return true;
    // Only raises a flag; the thread itself is not interrupted.
    ATask->Cancel();
    return false;
}

void TShutdownTasks::UpdateShutdownWait()
{
    if (!InProgress() || FWaitShown)
        return;
    // Counts from Begin and not from the present wait, so time spent stopping the search brings
    // the sheet forward.
    if (quint32(Tick() - FStartedTick) < Timing.WaitSheetAfterMs)
        return;
    // Set before the attempt, so a sheet that could not be shown is not tried again on each poll.
    FWaitShown = true;
    qor::Guarded("wait sheet", [this] {
        FWaitStatus = FView.ShowWaitSheet();
        if (FWaitStatus != nullptr)
            FWaitStatus->UpdateProgress(0, QStringLiteral("QOR Plus wird beendet ..."));
    });
}
