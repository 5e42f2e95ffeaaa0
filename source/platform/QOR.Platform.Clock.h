#pragma once
// The program's one source of "now". Tests install a fixed clock so that
// ages, intervals and time stamps are checked without waiting.

#include <QDateTime>

#include <memory>

namespace qor {

class TClock {
public:
    virtual ~TClock() = default;
    // Local wall-clock time.
    virtual QDateTime Now() const = 0;
};

// Now of the clock in force (the system clock unless a test installed another).
QDateTime Now();

// Installs AClock for the whole process; nullptr restores the system clock.
void SetClock(std::shared_ptr<TClock> AClock);

// A clock that stands still until it is moved.
class TFixedClock : public TClock {
public:
    explicit TFixedClock(QDateTime ANow) : FNow(std::move(ANow)) {}
    QDateTime Now() const override { return FNow; }
    void Set(QDateTime ANow) { FNow = std::move(ANow); }
    void AdvanceSecs(qint64 ASecs) { FNow = FNow.addSecs(ASecs); }

private:
    QDateTime FNow;
};

}  // namespace qor
