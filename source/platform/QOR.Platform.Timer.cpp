/*
 * Makes timers through one process-wide source that can be swapped: timers on the event loop, or
 * timers that move only with TManualTime::Advance. Manual timers enter themselves in FTimers and
 * keep their next due moment in the milliseconds of FElapsed. Advance hops from one due moment to
 * the next, moving the clock along before it calls each handler.
 */
#include "QOR.Platform.Timer.h"

#include <QTimer>

#include <algorithm>
#include <atomic>

namespace qor {
namespace {

class TLoopTimer : public TTimer {
public:
    TLoopTimer()
    {
        // OnTimer is looked up at each timeout, so it may be set or changed after the timer was
        // made. The connection ends with FTimer, a member, so the captured pointer does not
        // outlive this object.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void SetInterval(int AMs) override { FTimer.setInterval(AMs); }
    int Interval() const override { return FTimer.interval(); }
    void SetEnabled(bool AValue) override
    {
        // Starting an active QTimer would begin its count again, so enabling twice is made to
        // change nothing.
        if (!AValue)
            FTimer.stop();
        else if (!FTimer.isActive())
            FTimer.start();
    }
    bool Enabled() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};

class TLoopTimerSource : public TTimerSource {
public:
    std::unique_ptr<TTimer> NewTimer() override { return std::make_unique<TLoopTimer>(); }
};

// Access goes through std::atomic_load and std::atomic_store, so a swap cannot collide with a
// NewTimer call on another thread.
std::shared_ptr<TTimerSource>& InstalledSource()
{
    static std::shared_ptr<TTimerSource> source = std::make_shared<TLoopTimerSource>();
    return source;
}

}  // namespace

std::unique_ptr<TTimer> NewTimer()
{
    return std::atomic_load(&InstalledSource())->NewTimer();
}

void SetTimerSource(std::shared_ptr<TTimerSource> ASource)
{
    if (!ASource)
        ASource = std::make_shared<TLoopTimerSource>();
    std::atomic_store(&InstalledSource(), std::move(ASource));
}

// --- manual time ---------------------------------------------------------------

class TManualTime::TManualTimer : public TTimer {
public:
    // The timer shares ownership of its time, so the list it leaves in its destructor still exists
    // then, even after Uninstall.
    explicit TManualTimer(std::shared_ptr<TManualTime> ATime) : FTime(std::move(ATime))
    {
        FTime->FTimers.push_back(this);
    }
    ~TManualTimer() override { std::erase(FTime->FTimers, this); }

    void SetInterval(int AMs) override
    {
        FInterval = AMs;
        Arm();
    }
    int Interval() const override { return FInterval; }
    void SetEnabled(bool AValue) override
    {
        if (AValue == FEnabled)
            return;
        FEnabled = AValue;
        Arm();
    }
    bool Enabled() const override { return FEnabled; }

    qint64 Due = 0;

    // Counts from the present moment: at FElapsed 500 with an interval of 1000 the timer is due at
    // 1500.
    void Arm() { Due = FTime->FElapsed + FInterval; }

private:
    std::shared_ptr<TManualTime> FTime;
    int FInterval = 1000;
    bool FEnabled = false;
};

std::shared_ptr<TManualTime> TManualTime::Install(const QDateTime& AStart)
{
    auto time = std::make_shared<TManualTime>(AStart);
    SetClock(time);
    SetTimerSource(time);
    return time;
}

void TManualTime::Uninstall()
{
    SetClock(nullptr);
    SetTimerSource(nullptr);
}

QDateTime TManualTime::Now() const
{
    std::lock_guard lock(FLock);
    return FNow;
}

std::unique_ptr<TTimer> TManualTime::NewTimer()
{
    // shared_from_this needs the object to be held by a shared_ptr, as Install does.
    return std::make_unique<TManualTimer>(shared_from_this());
}

TManualTime::TManualTimer* TManualTime::NextDue(qint64 AUntil) const
{
    TManualTimer* next = nullptr;
    // The strict comparison lets the timer made first win when two are due at the same moment.
    for (TManualTimer* timer : FTimers)
        if (timer->Enabled() && timer->Due <= AUntil && (!next || timer->Due < next->Due))
            next = timer;
    return next;
}

void TManualTime::Advance(qint64 AMs)
{
    const qint64 until = FElapsed + AMs;
    // The search starts afresh after each firing, since a handler may make, switch or destroy
    // timers. With an interval of 400, Advance(1000) from 0 fires at 400 and 800, then leaves the
    // clock at 1000 and the timer due at 1200.
    while (TManualTimer* timer = NextDue(until)) {
        const qint64 step = timer->Due - FElapsed;
        {
            // The lock is released before the handler runs, because Now() takes the same
            // non-recursive mutex.
            std::lock_guard lock(FLock);
            FNow = FNow.addMSecs(step);
        }
        FElapsed = timer->Due;
        // Re-armed first: a handler that switches or re-times it wins.
        timer->Arm();
        if (timer->OnTimer)
            timer->OnTimer();
    }
    std::lock_guard lock(FLock);
    FNow = FNow.addMSecs(until - FElapsed);
    FElapsed = until;
}

}  // namespace qor
