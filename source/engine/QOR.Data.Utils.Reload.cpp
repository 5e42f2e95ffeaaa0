/*
 * Chooses and starts the reload job for an offer, and holds the two process-wide hooks around it:
 * the hub that receives results and an optional starter that takes the jobs' place.
 * StartNumberReload asks the starter first and otherwise builds the marketplace's job, which then
 * runs on its own.
 */
#include "QOR.Data.Utils.Reload.h"

#include "QOR.Data.Utils.Autoscout.h"
#include "QOR.Data.Utils.Mobile.h"
#include "QOR.Data.Utils.Quoka.h"
#include "QOR.Data.Utils.WebMobil24.h"
#include "QOR.Defines.Data.Helper.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<TNumberReloadHub*> GHub{nullptr};
std::mutex GStarterLock;
TNumberReloadStarter GStarter;

// The job of the request's marketplace; none for an offer it cannot reload.
std::unique_ptr<TReloadDataset> MakeJob(const TDataEntry& AEntry, const TNumberReloadRequest& ARequest)
{
    // Turned away before the marketplace is looked at, so the caller gets false and no callback.
    if (!IsVehicleOffer(AEntry))
        return nullptr;
    switch (ARequest.Kind) {
    case rkMobile:
        return std::make_unique<TMobileReloadDataset>(AEntry, ARequest.IsDirectCall, ARequest.DoOpenHP);
    case rkAutoScout:
        return std::make_unique<TASReloadDataset>(AEntry, ARequest.IsDirectCall, ARequest.DoOpenHP);
    case rkQuoka:
        return std::make_unique<TQReloadDataset>(AEntry, ARequest.IsDirectCall);
    case rkWebMobil24:
        // This job's constructor takes a passenger car, so other vehicle classes end without a
        // job.
        if (const TKFZDataEntry* car = AsKFZDataEntry(&AEntry))
            return std::make_unique<TWebMobil24ReloadDataset>(*car, ARequest.IsDirectCall);
        return nullptr;
    }
    return nullptr;
}

bool StartOwnJob(const TDataEntry& AEntry, TNumberReloadRequest ARequest)
{
    std::unique_ptr<TReloadDataset> job = MakeJob(AEntry, ARequest);
    if (!job)
        return false;
    // Must be set before Start, which takes the job away and may run it at once.
    job->OnDidntLoad = std::move(ARequest.OnDidntLoad);
    return TReloadDataset::Start(std::move(job));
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
        // Only the copy is made under the lock; the starter runs outside it and may therefore call
        // SetNumberReloadStarter itself without a deadlock.
        std::lock_guard lock(GStarterLock);
        starter = GStarter;
    }
    return starter ? starter(AEntry, std::move(ARequest)) : StartOwnJob(AEntry, std::move(ARequest));
}

void SetNumberReloadStarter(TNumberReloadStarter AStarter)
{
    std::lock_guard lock(GStarterLock);
    GStarter = std::move(AStarter);
}
