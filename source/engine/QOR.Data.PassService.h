#pragma once
// What the price ranking and the top offers share: a timer on the main
// thread that starts one pass at a time on a thread pool, the switch, the
// clean-up request to the hub (OnDoAutoDelete), and the pass's lifetime.
//
// A pass never outlives what it touches: everything it reads off the main
// thread is its own or in the shared state, and every step it hands to the
// main thread first tests the cancel flag there, which the service raises
// (on the main thread) before it is gone. Releasing the service waits a
// bounded time for a running pass, which the flag also cuts short.

#include "QOR.Platform.Timer.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThreadPool;
class TQORHTTP;

class TQORPassService {
public:
    // The clean-up request to the hub; AFinished is passed false, its value
    // afterwards is not used.
    using TOnAutoDeleteEvent = std::function<void(TQORPassService& Sender, bool& AFinished)>;

    virtual ~TQORPassService();
    TQORPassService(const TQORPassService&) = delete;
    TQORPassService& operator=(const TQORPassService&) = delete;

    // Whether the timer runs: false while a pass runs and when switched off.
    bool Enabled() const { return FTimer->Enabled(); }
    virtual void SetEnabled(bool AValue) = 0;
    // Switched on by the hub and not switched off since.
    bool SwitchedOn() const { return !FStopped; }
    bool AutoDelete = true;
    // Offers of marketplace 1 are not handed to the hub while it is on.
    bool NoMobile = false;
    TOnAutoDeleteEvent OnDoAutoDelete;

    // One tick's work: the timer off, the clean-up request when due, the
    // pass started on the pool.
    void Run();
    // Shut-down: switched off, and a running pass hands nothing more over.
    void Stop();
    bool PassRunning() const { return FShared->Running.load() > 0; }
    const qor::TTimer& Timer() const { return *FTimer; }
    // When the timer starts the next pass; invalid while it is off (a pass
    // runs, or the service is switched off).
    QDateTime NextPass() const;

    // Longest wait for a running pass when the service is released.
    static constexpr int ReleaseWaitMs = 3000;

protected:
    // AAutoDeleteMinutes: whole minutes between two clean-up requests.
    // APool: where the passes run; nullptr is the default pool.
    TQORPassService(int AIntervalMs, int AAutoDeleteMinutes, QThreadPool* APool);

    // What a pass shares with its service; the pass keeps it alive.
    struct TShared {
        std::atomic<bool> Cancelled{false};
        std::atomic<int> Running{0};
        TQORPassService* Owner = nullptr;  // read only on the main thread, while not cancelled
    };
    using TSharedPtr = std::shared_ptr<TShared>;

    // The pass of one tick, made on the main thread; it runs on the pool
    // and may keep only the shared state and what it captured by value.
    virtual std::function<void(const TSharedPtr&)> MakePass() = 0;

    // Runs AStep with the service on the main thread and waits for it;
    // false (and nothing run) once the service is cancelled. An error of
    // the step is swallowed.
    template <class TService, class TStep>
    static bool OnMain(const TSharedPtr& AShared, TStep&& AStep)
    {
        bool ran = false;
        SynchronizeStep(AShared, [&] {
            ran = true;
            AStep(static_cast<TService&>(*AShared->Owner));
        });
        return ran;
    }
    // A fresh client for a pass: its request ends early once the pass is
    // cancelled. Its requests must not clear it (DoClear), which would drop
    // that hook.
    static std::unique_ptr<TQORHTTP> NewHTTP(const TSharedPtr& AShared, const QString& AUserAgent);
    // Raises the cancel flag and waits for a running pass, at most
    // ReleaseWaitMs; the destructor of every service calls it first.
    void CancelAndWait();

    std::unique_ptr<qor::TTimer> FTimer;
    bool FStopped = true;  // not switched on yet

private:
    static void SynchronizeStep(const TSharedPtr& AShared, const std::function<void()>& AStep);
    void MaybeAutoDelete();

    TSharedPtr FShared;
    // When FTimer last began its count.
    std::shared_ptr<QDateTime> FArmed = std::make_shared<QDateTime>();
    QThreadPool* FPool;
    int FAutoDeleteMinutes;
    QDateTime FLastAutoDelete;
};

// Whole minutes between two moments, whichever comes first.
qint64 MinutesBetween(const QDateTime& A, const QDateTime& B);
qint64 SecondsBetween(const QDateTime& A, const QDateTime& B);
