/*
 * Hands out the time through one process-wide clock, read and swapped atomically so that threads
 * may ask while another installs a new one.
 */
#include "QOR.Platform.Clock.h"

#include <atomic>

namespace qor {
namespace {

class TSystemClock : public TClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

std::shared_ptr<TClock>& Installed()
{
    static std::shared_ptr<TClock> clock = std::make_shared<TSystemClock>();
    return clock;
}

}  // namespace

QDateTime Now()
{
    // The loaded shared pointer keeps the clock alive during the call, even if SetClock replaces
    // it meanwhile.
    return std::atomic_load(&Installed())->Now();
}

void SetClock(std::shared_ptr<TClock> AClock)
{
    if (!AClock)
        AClock = std::make_shared<TSystemClock>();
    std::atomic_store(&Installed(), std::move(AClock));
}

}  // namespace qor
