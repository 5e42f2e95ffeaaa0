#pragma once
// Timers whose time can be exchanged: the program's run on the event loop,
// tests install a manual time whose timers fire only when the test moves
// the clock on, so that paces of seconds and minutes are checked without
// waiting. Timers are made, switched and fired on the main thread.

#include "QOR.Platform.Clock.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qor {

// While enabled it fires every Interval ms; setting the interval of an
// enabled timer starts its count afresh.
class TTimer {
public:
    virtual ~TTimer() = default;
    virtual void SetInterval(int AMs) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool AValue) = 0;
    virtual bool Enabled() const = 0;

    std::function<void()> OnTimer;
};

class TTimerSource {
public:
    virtual ~TTimerSource() = default;
    virtual std::unique_ptr<TTimer> NewTimer() = 0;
};

// A disabled timer of the source in force (the event loop's unless a test
// installed another). A timer keeps the source it was made by.
std::unique_ptr<TTimer> NewTimer();

// Installs ASource for the whole process; nullptr restores the event loop's.
void SetTimerSource(std::shared_ptr<TTimerSource> ASource);

// A clock that stands still and timers that fire, in the order they fall
// due, while Advance moves the clock on. Install() makes it the clock and
// the timer source in force until the returned object's Uninstall().
class TManualTime : public TClock, public TTimerSource, public std::enable_shared_from_this<TManualTime> {
public:
    static std::shared_ptr<TManualTime> Install(const QDateTime& AStart);
    void Uninstall();

    explicit TManualTime(QDateTime AStart) : FNow(std::move(AStart)) {}

    QDateTime Now() const override;
    std::unique_ptr<TTimer> NewTimer() override;
    // Moves the clock on by AMs, firing every timer that falls due on the
    // way at its own moment.
    void Advance(qint64 AMs);
    void AdvanceSecs(qint64 ASecs) { Advance(ASecs * 1000); }

private:
    class TManualTimer;
    TManualTimer* NextDue(qint64 AUntil) const;

    mutable std::mutex FLock;  // Now() is read from any thread
    QDateTime FNow;
    qint64 FElapsed = 0;  // ms since the start, the timers' time
    std::vector<TManualTimer*> FTimers;
};

}  // namespace qor
