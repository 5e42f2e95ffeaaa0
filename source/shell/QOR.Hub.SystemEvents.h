#pragma once
// The hub's reactions to what the desktop reports: sleep stops the search,
// a wake brings it back (wake recovery), power-off and the application's
// end begin the shut-down, a clock change re-checks the login, the
// network's coming and going shows a toast. Also the idle handler: the
// parked-offer summary, the lists' cache clearing and the blanking of the
// browser while the user is away. Every reaction is queued to the main
// thread, so it runs after the source has returned. Main thread only.

#include "QOR.Data.Handling.h"
#include "QOR.Defines.h"
#include "QOR.Hub.Parts.h"
#include "QOR.System.Events.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class THubView;

// Why the login re-check stops the user: the data service's answer code
// and the text shown.
struct TLoginReCheckReason {
    int Code = 0;
    QString Text;
};

class THubSystemEvents : public THubPart {
public:
    // What the reactions use of the hub; filled in by the hub, by tests
    // with recorders.
    struct TServices {
        std::function<bool()> IsShuttingDown;
        std::function<void()> BeginShutdown;
        std::function<void()> SetForcedClose;
        // The application ends: the main window closes without asking.
        std::function<void()> Terminate;
        std::function<void()> ReCheckLogin;
        // The search belongs to this run (a user logged in): only then is
        // it brought back.
        std::function<bool()> SearchStarted;
        std::function<bool()> EngineExists;
        std::function<bool()> EngineRunning;
        std::function<int()> EngineWorkers;
        std::function<void(TStopMode)> StopEngine;
        std::function<void(TStopMode)> RestartEngine;
        std::function<void(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                           double AFontSize)>
            ShowToast;
        std::function<void(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur)> ClearCaches;
        std::function<THubView*()> View;
        std::function<qint64()> Ticks;
        // The parked offers reported removed and changed since the last summary.
        int* ParkingDeleted = nullptr;
        int* ParkingUpdated = nullptr;
    };

    static constexpr int WakeFirstAttemptMs = 8000;
    static constexpr int WakeRetryMs = 15000;
    static constexpr qint64 WakeGiveUpSecs = 120;
    static constexpr qint64 IdleGapMs = 20000;
    // How long the machine's sleep waits for the workers to end.
    static constexpr qint64 StopWaitMs = 3000;
    static constexpr int StopPollMs = 100;
    static constexpr int IdlePollMs = 1000;

    THubSystemEvents(std::unique_ptr<TSystemEventSource> ASource, TServices AServices);
    ~THubSystemEvents() override;

    // The shut-down began: no recovery, no idle passes.
    void Stop() override;

    // --- the reactions (queued by the source's handlers) --------------------
    void DoSleep();
    void DoWake();
    void DoPowerOff();
    void DoWillTerminate();
    void DoBecameActive();
    void DoConnectivityChange(bool AIsConnected);

    // --- wake recovery ---------------------------------------------------------
    void StartWakeRecovery();
    void StopWakeRecovery();
    void DoWakeRecoveryTimer();
    const QTimer& WakeRecoveryTimer() const { return FWakeRecoveryTimer; }
    int WakeRecoveryAttempts() const { return FWakeRecoveryAttempts; }
    // The wait for the workers to end before the machine sleeps.
    void DoStopWaitTimer();
    bool WaitingForStop() const { return FStopWait.isActive(); }

    // The event loop's idle pass.
    void DoApplicationIdle();

    TSystemEventSource& Source() const { return *FSource; }

    // The reason shown for an answer of the login re-check; none where the
    // login still holds ("1") or the answer is not one it acts on.
    static std::optional<TLoginReCheckReason> LoginReCheckReason(const QString& AResult);

private:
    void Connect();
    std::function<void()> Queued(const char* AWhere, std::function<void()> AReaction);
    void ParkedSummary();
    void ClearCachesWhenDue(const QDateTime& ANow, const QDateTime& AActivity);

    std::unique_ptr<TSystemEventSource> FSource;
    TServices FServices;
    QObject FContext;  // queued reactions die with it
    QTimer FWakeRecoveryTimer;
    QTimer FStopWait;
    QTimer FIdleTimer;
    bool FStopped = false;
    QDateTime FWakeRecoveryStarted;
    int FWakeRecoveryAttempts = 0;
    qint64 FStopDeadline = 0;
    bool FWasConnected = true;
    qint64 FLastCheck = 0;
    qint64 FLastParkingDeletedToast = 0;
    QDateTime FLastCacheClear;
    QDateTime FCreated;
};
