/*
 * Runs price passes on a pool thread, one per timer tick. The tick calls Run, which switches the
 * timer off, makes the clean-up request if it is due and queues the function from MakePass. The
 * pass and the service meet only in the shared state: its counter tells whether a pass is under
 * way, and its cancel flag stops further main-thread steps and ends a download early.
 */
#include "QOR.Data.PassService.h"

#include "CodeSiteLogging.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

namespace {

constexpr int WaitPollMs = 10;

// A timer that notes when its count began: switched on, given an
// interval while on, or fired (it counts on from there).
class TArmedTimer : public qor::TTimer {
public:
    TArmedTimer(std::unique_ptr<qor::TTimer> ATimer, std::shared_ptr<QDateTime> AArmed)
        : FTimer(std::move(ATimer)), FArmed(std::move(AArmed))
    {
        // The moment is noted before the handler runs, as the handler may switch the timer off or
        // on and so set a newer one.
        FTimer->OnTimer = [this] {
            *FArmed = qor::Now();
            if (OnTimer)
                OnTimer();
        };
    }
    void SetInterval(int AMs) override
    {
        FTimer->SetInterval(AMs);
        if (FTimer->Enabled())
            *FArmed = qor::Now();
    }
    int Interval() const override { return FTimer->Interval(); }
    void SetEnabled(bool AValue) override
    {
        // Enabling a timer that already runs must not move the noted start.
        if (AValue && !FTimer->Enabled())
            *FArmed = qor::Now();
        FTimer->SetEnabled(AValue);
    }
    bool Enabled() const override { return FTimer->Enabled(); }

private:
    std::unique_ptr<qor::TTimer> FTimer;
    std::shared_ptr<QDateTime> FArmed;
};

}  // namespace

qint64 MinutesBetween(const QDateTime& A, const QDateTime& B)
{
    // Part minutes are cut off: 119 seconds give 1.
    return std::abs(A.msecsTo(B)) / 60000;
}

qint64 SecondsBetween(const QDateTime& A, const QDateTime& B)
{
    return std::abs(A.msecsTo(B)) / 1000;
}

TQORPassService::TQORPassService(int AIntervalMs, int AAutoDeleteMinutes, QThreadPool* APool)
    : FShared(std::make_shared<TShared>()), FPool(APool),
      FAutoDeleteMinutes(AAutoDeleteMinutes), FLastAutoDelete(qor::Now())
{
    FShared->Owner = this;
    FTimer = std::make_unique<TArmedTimer>(qor::NewTimer(), FArmed);
    FTimer->SetInterval(AIntervalMs);
    FTimer->OnTimer = [this] {
        // Guards against a tick that still arrives after the timer was switched off or the service
        // stopped.
        if (FTimer->Enabled() && !FStopped)
            Run();
    };
}

TQORPassService::~TQORPassService()
{
    FTimer->SetEnabled(false);
    CancelAndWait();
}

QDateTime TQORPassService::NextPass() const
{
    // Armed at 12:00:00 with an interval of 60000 ms, this gives 12:01:00.
    return FTimer->Enabled() && FArmed->isValid() ? FArmed->addMSecs(FTimer->Interval()) : QDateTime();
}

void TQORPassService::Stop()
{
    FTimer->SetEnabled(false);
    FStopped = true;
    FShared->Cancelled = true;
}

void TQORPassService::CancelAndWait()
{
    FShared->Cancelled = true;
    // A pass may wait for one of its main-thread steps, which then runs
    // here and finds the flag raised.
    QElapsedTimer waited;
    waited.start();
    while (PassRunning() && waited.elapsed() < ReleaseWaitMs) {
        // Without handling events here, a pass waiting for its main-thread step and this loop
        // would block each other until the time limit.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, WaitPollMs);
        QThread::msleep(1);
    }
}

void TQORPassService::MaybeAutoDelete()
{
    const QDateTime now = qor::Now();
    if (MinutesBetween(FLastAutoDelete, now) < FAutoDeleteMinutes || !AutoDelete || !OnDoAutoDelete)
        return;
    bool finished = false;
    OnDoAutoDelete(*this, finished);
    // Reached only if the handler did not throw; after a failure the request is still due at the
    // next tick.
    FLastAutoDelete = now;
}

void TQORPassService::Run()
{
    FTimer->SetEnabled(false);
    try {
        MaybeAutoDelete();
    } catch (...) {
        // The clean-up is the hub's; its failure stops no pass.
    }
    if (FShared->Cancelled)
        return;
    std::function<void(const TSharedPtr&)> pass = MakePass();
    // Counted before queuing, so a pass still waiting for a free pool thread already counts as
    // running.
    ++FShared->Running;
    QThreadPool& pool = FPool ? *FPool : *QThreadPool::globalInstance();
    qor::StartInPool(pool, [shared = FShared, pass = std::move(pass)] {
        try {
            pass(shared);
        } catch (...) {
            // Nothing of a pass crosses its thread.
            LogCaughtException("price pass");
        }
        --shared->Running;
    });
}

void TQORPassService::SynchronizeStep(const TSharedPtr& AShared, const std::function<void()>& AStep)
{
    // This first test spares a cancelled pass the wait for the main thread. The second one, on
    // that thread, catches a flag raised while the step was queued, before the step touches the
    // service.
    if (AShared->Cancelled)
        return;
    qor::SynchronizeMainThread([&] {
        if (AShared->Cancelled)
            return;
        try {
            AStep();
        } catch (...) {
            // A step's own error is ignored; the pass goes on.
        }
    });
}

std::unique_ptr<TQORHTTP> TQORPassService::NewHTTP(const TSharedPtr& AShared, const QString& AUserAgent)
{
    auto http = std::make_unique<TQORHTTP>();
    http->SetUserAgent(AUserAgent);
    http->SetAllowCookies(false);
    LimitServiceAnswer(*http);
    // Returning false makes the client break off the transfer. The hook holds the shared state,
    // not the service.
    http->FClient.OnReceive = [AShared](qint64) { return !AShared->Cancelled.load(); };
    return http;
}
