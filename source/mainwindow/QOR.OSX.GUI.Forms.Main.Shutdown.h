#pragma once
// The steps of the shut-down after the close was confirmed: timers off,
// the watchdog, the log-out at the data service and the database backup.
// Nothing here waits without a limit: the waits keep the window painting,
// a task that misses its limit is given up, and the watchdog ends the
// process when the shut-down still runs 31.5 s after it began.

#include "QOR.Hub.Context.h"
#include "QOR.Hub.Lifetime.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TWaitStatus;

// What the shut-down needs of the main window; TMainStartView implements it.
class TShutdownView {
public:
    virtual ~TShutdownView() = default;
    // The window's own timers (the account check and the still-logged-in message).
    virtual void StopWindowTimers() = 0;
    // Leaves the ranking tabs, hides the browser, closes the sheets and
    // shows the wait sheet; nullptr when it could not be shown.
    virtual TWaitStatus* ShowWaitSheet() = 0;
};

// The limits of the shut-down, in ms; tests shorten them.
struct TShutdownTiming {
    int LogoutMs = 8000;
    int BackupMs = 20000;
    quint32 WaitSheetAfterMs = 4000;   // from the start of the shut-down
    int WatchdogTerminateMs = 30000;   // then the application is asked to quit
    int WatchdogEndMs = 1500;          // then the process ends
    int PollMs = 25;
};

// Work on a thread of its own that the shut-down awaits with a limit. A
// task given up at its limit is not waited for again: it ends by itself
// (its work holds only what it owns) or with the process.
class TShutdownTask {
public:
    explicit TShutdownTask(std::function<void()> AWork);
    ~TShutdownTask();
    TShutdownTask(const TShutdownTask&) = delete;
    TShutdownTask& operator=(const TShutdownTask&) = delete;

    bool Completed() const;
    // Gives the task up; its work may ask Cancelled() to stop early.
    void Cancel();
    bool IsCancelled() const;

private:
    struct TState {
        std::atomic<bool> Done{false};
        std::atomic<bool> Cancelled{false};
    };
    std::shared_ptr<TState> FState;
    std::thread FThread;
};

// Ends a shut-down that hangs. The flag it reads and the record of what it
// did are shared with its thread, so they stay valid after the window is
// gone; its thread writes to nothing else.
class TShutdownWatchdog {
public:
    // What the watchdog did, readable at any time from any thread.
    struct TOutcome {
        std::atomic<int> Terminated{0};  // times it asked the application to quit
        std::atomic<int> EndedWith{-1};  // the code it ended the process with; -1: none
    };

    // Asks the application to quit; the default queues the quit to the main thread.
    std::function<void()> Terminate;
    // Ends the process at once with the code; the default skips all clean-up.
    std::function<void(int ACode)> EndProcess;

    TShutdownWatchdog();
    // Starts the watchdog's thread, which never blocks the caller.
    void Start(std::shared_ptr<const std::atomic<bool>> AInProgress, int ATerminateMs, int AEndMs) const;
    std::shared_ptr<const TOutcome> Outcome() const { return FOutcome; }

private:
    std::shared_ptr<TOutcome> FOutcome;
};

class TShutdownTasks {
public:
    TShutdownTasks(THubContext& AContext, THubShutdown& AHub, TShutdownView& AView);
    // Ends the shut-down (see End).
    ~TShutdownTasks();

    TShutdownTiming Timing;
    TShutdownWatchdog Watchdog;
    // A 32-bit millisecond tick; the differences are taken unsigned, so it may wrap.
    std::function<quint32()> Tick;

    // The close query's part after the confirmation: marks the shut-down,
    // then the hub, the timers, the watchdog, the search, the log-out and
    // the backup; returns once the window may close.
    void Run();

    // The shut-down is over once its window is gone: the flag is cleared,
    // and the watchdog, which reads it, leaves the process alone.
    void End();

    bool InProgress() const { return FInProgress->load(); }
    // The flag the watchdog reads.
    std::shared_ptr<const std::atomic<bool>> InProgressFlag() const { return FInProgress; }
    bool ReadyToClose() const { return FReadyToClose; }
    TWaitStatus* WaitStatus() const { return FWaitStatus; }

    // The steps, in the order Run takes them.
    void Begin();
    void StopShutdownTimers();
    void StartShutdownWatchdog();
    // True when the log-out was done in time or nobody is logged in.
    bool RunShutdownLogout(int TimeoutMS);
    // True when the backup was done or is not due (the last one is younger than a day).
    bool RunShutdownBackup(int TimeoutMS);
    // True when ATask (may be nullptr) completed within TimeoutMS; a task
    // that did not is cancelled.
    bool WaitForShutdownTask(TShutdownTask* ATask, quint32 TimeoutMS);
    // Shows the wait sheet once the shut-down has lasted long enough.
    void UpdateShutdownWait();

private:
    THubContext& FContext;
    THubShutdown& FHub;
    TShutdownView& FView;
    std::shared_ptr<std::atomic<bool>> FInProgress;
    bool FReadyToClose = false;
    bool FWaitShown = false;
    bool FWatchdogStarted = false;
    quint32 FStartedTick = 0;
    TWaitStatus* FWaitStatus = nullptr;
    std::unique_ptr<TShutdownTask> FLogout;
};
