#include "QOR.Data.Utils.Reload.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<TNumberReloadHub*> GHub{nullptr};
std::mutex GStarterLock;
TNumberReloadStarter GStarter;

// The program's own jobs; no marketplace page can be reloaded yet.
bool StartOwnJob(const TDataEntry&, const TNumberReloadRequest&)
{
    return false;
}

}  // namespace

TNumberReloadHub* NumberReloadHub()
{
    return GHub.load();
}

void SetNumberReloadHub(TNumberReloadHub* AHub)
{
    GHub.store(AHub);
}

bool StartNumberReload(const TDataEntry& AEntry, TNumberReloadRequest ARequest)
{
    TNumberReloadStarter starter;
    {
        std::lock_guard lock(GStarterLock);
        starter = GStarter;
    }
    return starter ? starter(AEntry, std::move(ARequest)) : StartOwnJob(AEntry, ARequest);
}

void SetNumberReloadStarter(TNumberReloadStarter AStarter)
{
    std::lock_guard lock(GStarterLock);
    GStarter = std::move(AStarter);
}
