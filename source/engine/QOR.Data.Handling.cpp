/*
 * Keeps one result worker per vehicle class, feeds it search masks and replaces it when it ends.
 * Start fills the empty slots, and a worker's end comes back through DoThreadTerminate, which
 * empties the slot and starts a successor, at once or delayed, unless a stop was requested. Masks
 * are read from the database into fresh lists, swapped in under the link's lock, and fetched by
 * running workers as copies once their update flag is set. The callbacks hold the shared link
 * instead of the engine, so a worker that outlives the engine finds a null pointer there.
 */
#include "QOR.Data.Handling.h"

#include "QOR.Database.Base.h"
#include "QOR.Hub.Services.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

// What the workers hold of the engine: the lock of the mask lists and
// whether the engine still exists.
struct TDataHandlingAll::TLink {
    std::mutex Lock;
    // Set to null as the destructor's first step. The worker callbacks share ownership of the
    // link, so this can still be tested after the engine is gone.
    TDataHandlingAll* Engine = nullptr;
};

namespace {

// The row's position ties a switch to its marketplace, not the code: position 4 has code 10 and
// position 5 has code 5. Reordering the rows would change what stored switches mean.
struct TMarketplaceSwitch {
    const char* Platform;  // text of the feed request, empty for none
    TMarketPlaces Code;
};

// By switch position 0 to 13.
constexpr std::array<TMarketplaceSwitch, 14> MarketplaceSwitches = {{
    {"1|", 1}, {"2|", 2}, {"3|", 3}, {"4|", 4}, {"10|", 10}, {"5|", 5}, {"6|", 6},
    {"11|", 11}, {"12|", 12}, {"13|", 13}, {"", 14}, {"", 15}, {"", 16}, {"", 17},
}};

// The switches that are on, by position.
template <class F>
void ForCheckedSwitches(const TUsedMarketplaces& AMarketplaces, F AFunction)
{
    // Bounded by both lengths: switches missing from a short list count as off, and those beyond
    // the table are ignored.
    for (int i = 0; i < AMarketplaces.Count() && i < int(MarketplaceSwitches.size()); ++i)
        if (AMarketplaces[i].Checked)
            AFunction(MarketplaceSwitches[size_t(i)]);
}

}  // namespace

// With positions 0, 4 and 10 checked the text is "1|10|", because position 10 has no text, while
// BuildMarketplaces yields the codes 1, 10 and 14.
QString TDataHandlingAll::BuildPlatforms(const TUsedMarketplaces& AMarketplaces)
{
    QString platforms;
    ForCheckedSwitches(AMarketplaces, [&](const TMarketplaceSwitch& AItem) {
        platforms += QLatin1String(AItem.Platform);
    });
    return platforms;
}

TSEMarketplaces TDataHandlingAll::BuildMarketplaces(const TUsedMarketplaces& AMarketplaces)
{
    TSEMarketplaces codes;
    ForCheckedSwitches(AMarketplaces, [&](const TMarketplaceSwitch& AItem) { codes.Include(AItem.Code); });
    return codes;
}

bool TDataHandlingAll::InMode(TSearchEntryType AType, TStopMode AMode)
{
    // The two comparisons agree for sePKW with smPKW and for any other class with smOther, so
    // those two modes split the classes without overlap.
    return AMode == smAll || (AType == sePKW) == (AMode == smPKW);
}

TDataHandlingAll::TDataHandlingAll(TDBHandling& ADB, TGeoLookup* AGeo, const TProperties& Properties,
                                   double UserLat, double UserLon, bool AForceHTTPS,
                                   const TResultClassTable& AClasses)
    : fDBHandling(ADB), fGeoHandling(AGeo), fClasses(AClasses), fForceHTTPS(AForceHTTPS),
      FLink(std::make_shared<TLink>()), FTimerContext(std::make_unique<QObject>())
{
    fSearchQueryData.UserLat = UserLat;
    fSearchQueryData.UserLon = UserLon;
    fProperties.Assign(Properties);
    for (const TResultClass& item : fClasses)
        WorkerTiming[item.Type] = item.Timing;
    // The address has to be read before LoadSearchEntries, which copies it into the query data. No
    // worker is started by the constructor.
    ReadServer();
    FLink->Engine = this;
    LoadSearchEntries();
}

TDataHandlingAll::~TDataHandlingAll()
{
    {
        // Taking the lock lets a mask hand-out in progress finish first. It is released before the
        // waits below, since a worker asking for masks would otherwise block on it until the
        // deadline.
        std::lock_guard lock(FLink->Lock);
        FLink->Engine = nullptr;
    }
    FTimerContext.reset();
    Stop(smAll);
    // Workers end by their flag; whatever is still busy after the bound
    // (a request under way, a hand-over waiting for this thread) frees
    // itself when it is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Timing.DestroyWait);
    // All workers share one deadline: with the default 2000 ms, if the first takes 1500 ms, the
    // others have 500 ms left together. The pauses inside Stop come on top, as the deadline is set
    // after them.
    auto wait = [&](const std::shared_ptr<TBaseResultThreadAll>& AWorker) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (AWorker && left.count() > 0)
            AWorker->WaitFor(int(left.count()));
    };
    std::for_each(fThreads.begin(), fThreads.end(), wait);
    std::for_each(FRetired.begin(), FRetired.end(), wait);
}

// --- masks -------------------------------------------------------------------

void TDataHandlingAll::LoadSearchEntries()
{
    fSearchQueryData.Platforms = BuildPlatforms(fProperties.UsedMarketplaces);
    fSearchQueryData.Marketplaces = BuildMarketplaces(fProperties.UsedMarketplaces);
    fSearchQueryData.CarViewType = fProperties.CarViewAge;
    fSearchQueryData.Server = fSelectedServer;
    fSearchQueryData.ForceHTTPS = fForceHTTPS;

    // Read outside the lock, so a worker's hand-out never waits for the
    // database; the lists are exchanged whole.
    std::array<TSearchEntryList, VehicleClassCount> lists;
    for (const TResultClass& item : fClasses) {
        TSearchEntryList& masks = lists[item.Type];
        item.LoadMasks(fDBHandling, masks);
        // A mask without a postal code, or an engine without a geo lookup, gets the position 0, 0.
        for (auto& mask : masks) {
            double lat = 0, lon = 0;
            if (!mask->PostalCode.isEmpty() && fGeoHandling)
                fGeoHandling->GetLatLonFromPLZ(mask->PostalCode, lat, lon);
            mask->Lat = lat;
            mask->Lon = lon;
        }
    }
    // Declared after the lists, the lock is released before they are destroyed, so the old masks
    // are freed without holding up a worker.
    std::lock_guard lock(FLink->Lock);
    fSearchEntries.swap(lists);
}

void TDataHandlingAll::UpdateSearchEntries(TStopMode StopMode)
{
    // This reloads the masks of every class; the mode only selects which are told about it. It
    // must run before the lock below is taken, because it takes the same mutex, which is not
    // recursive.
    LoadSearchEntries();
    std::lock_guard lock(FLink->Lock);
    for (TSearchEntryType type : VehicleClasses) {
        if (!InMode(type, StopMode))
            continue;
        bUpdated[type] = true;
        if (fThreads[type])
            fThreads[type]->SearchEntriesUpdated = true;
    }
}

// Runs on the worker's thread, under the link's lock.
void TDataHandlingAll::DoSearchEntriesUpdate(TSearchEntryType AType, bool& DoUpdate, TSearchEntryList& Queries)
{
    DoUpdate = false;
    if (!bUpdated[AType])
        return;
    // True together with no queries means that the class has no masks left, which differs from
    // "nothing changed". The worker gets copies, so a later reload cannot pull masks away from it,
    // and the flag is cleared so that each update is handed out once.
    DoUpdate = true;
    for (const auto& mask : fSearchEntries[AType])
        Queries.push_back(fClasses[AType].CopyMask(*mask));
    bUpdated[AType] = false;
}

void TDataHandlingAll::DoUserGeoUpdate(double UserLat, double UserLon)
{
    // The workers started from now on take it with their query data.
    fSearchQueryData.UserLat = UserLat;
    fSearchQueryData.UserLon = UserLon;
}

// --- workers -----------------------------------------------------------------

int TDataHandlingAll::GetActiveThreadCount() const
{
    return int(std::count_if(fThreads.begin(), fThreads.end(), [](const auto& AWorker) { return bool(AWorker); }));
}

void TDataHandlingAll::StartClass(TSearchEntryType AType)
{
    const TResultClass& item = fClasses[AType];
    // An occupied slot is left alone, which lets Start be called repeatedly without doubling a
    // worker. A class without a feed maker never gets one.
    if (fThreads[AType] || !item.MakeFeed)
        return;
    const TProperties& current = HubServices() ? HubServices()->CurrentProperties() : fProperties;
    std::shared_ptr<TBaseResultThreadAll> worker;
    {
        std::lock_guard lock(FLink->Lock);
        worker = TBaseResultThreadAll::Create(item, fSearchEntries[AType], fSearchQueryData, current);
    }
    worker->Timing = WorkerTiming[AType];
    // The callbacks capture this copy and not the engine itself, as they may be called after its
    // destruction.
    std::shared_ptr<TLink> link = FLink;
    worker->OnTerminate = [link](TBaseResultThreadAll* Sender) {
        if (link->Engine)
            link->Engine->DoThreadTerminate(Sender);
    };
    worker->OnSearchEntriesUpdate = [link, AType](TBaseResultThreadAll*, bool& DoUpdate, TSearchEntryList& Queries) {
        std::lock_guard lock(link->Lock);
        DoUpdate = false;
        if (link->Engine)
            link->Engine->DoSearchEntriesUpdate(AType, DoUpdate, Queries);
    };
    if (OnFeedState)
        worker->OnFeedState = [report = OnFeedState, AType](TBaseResultThreadAll*, const QString& AFault) {
            report(AType, AFault);
        };
    worker->EnablePriceHistory = fProperties.EnablePriceHistory;
    // The slot is filled before the thread runs, because DoThreadTerminate finds the class of an
    // ended worker by searching the slots.
    fThreads[AType] = worker;
    worker->Start();
}

// The hub makes the engine before the login, and the login may name
// another data server: every start takes the address now in force.
void TDataHandlingAll::ReadServer()
{
    TServerData server;
    TServerDataHandling().GetServerData(server);
    fSelectedServer = server.Server;
    fSearchQueryData.Server = fSelectedServer;
}

void TDataHandlingAll::Start(TStopMode StartMode)
{
    fStopRequested = false;
    ReadServer();
    for (TSearchEntryType type : VehicleClasses)
        if (InMode(type, StartMode))
            StartClass(type);
    fIsRunning = GetActiveThreadCount() > 0;
}

void TDataHandlingAll::EnsureRunning(TStopMode StartMode)
{
    if (!fStopRequested)
        Start(StartMode);
}

// Only requests the end: the slots stay occupied until each worker reports its termination. The
// flag set first keeps those reports from starting successors. Each addressed group costs a pause
// on the calling thread, so smAll sleeps twice, 200 ms by default.
void TDataHandlingAll::Stop(TStopMode StopMode)
{
    fStopRequested = true;
    if (StopMode != smOther) {
        if (fThreads[sePKW])
            fThreads[sePKW]->Terminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(Timing.StopPause));
    }
    if (StopMode != smPKW) {
        for (TSearchEntryType type : VehicleClasses)
            if (type != sePKW && fThreads[type])
                fThreads[type]->Terminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(Timing.StopPause));
    }
    fIsRunning = false;
}

void TDataHandlingAll::RestartAfterWake(TStopMode StartMode)
{
    Stop(StartMode);
    for (TSearchEntryType type : VehicleClasses) {
        // Stop leaves the slots occupied, and StartClass would skip them. Moving the workers out
        // frees the slots for new ones at once, while FRetired keeps the old ones alive until they
        // report their end.
        if (InMode(type, StartMode) && fThreads[type])
            FRetired.push_back(std::move(fThreads[type]));
    }
    fStopRequested = false;
    Start(StartMode);
}

void TDataHandlingAll::DoThreadTerminate(TBaseResultThreadAll* Sender)
{
    std::erase_if(FRetired, [Sender](const auto& AWorker) { return AWorker.get() == Sender; });
    // A retired worker matches no slot and keeps these defaults. The restart that follows then
    // touches only empty slots, so its replacement is not doubled.
    TStopMode mode = smOther;
    int delay = 0;
    for (TSearchEntryType type : VehicleClasses) {
        if (fThreads[type].get() != Sender)
            continue;
        mode = type == sePKW ? smPKW : smOther;
        // Has to be worked out before the reset, which may release the last reference to the
        // worker.
        delay = RestartDelay(type, *Sender);
        fThreads[type].reset();
        break;
    }
    fIsRunning = GetActiveThreadCount() > 0;
    if (!fStopRequested)
        ScheduleRestart(mode, delay);
}

// A class whose workers keep failing right away is restarted ever later,
// so a broken answer cannot make the engine spin.
int TDataHandlingAll::RestartDelay(TSearchEntryType AType, const TBaseResultThreadAll& AEnded)
{
    if (!AEnded.EndedByError() || AEnded.CompletedCycles() >= Timing.HealthyCycles) {
        FFailures[AType] = 0;
        return 0;
    }
    const int failures = ++FFailures[AType];
    if (failures <= 1)
        return 0;
    // With the default times the first failure restarts at once, the second waits 250 ms, the
    // third 500, the fourth 1000, and so on to 8000 at the seventh. The eighth would give 16000
    // and is cut to 10000. The loop ends once the maximum is reached, so the doubling cannot
    // overflow.
    qint64 delay = Timing.RestartDelay;
    for (int i = 2; i < failures && delay < Timing.RestartDelayMax; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, Timing.RestartDelayMax));
}

void TDataHandlingAll::ScheduleRestart(TStopMode AMode, int ADelay)
{
    if (ADelay <= 0) {
        Start(AMode);
        return;
    }
    // The context object cancels the pending call when the engine is destroyed. The stop flag is
    // tested again because Stop may have been called during the delay.
    QTimer::singleShot(ADelay, FTimerContext.get(), [this, AMode] {
        if (!fStopRequested)
            Start(AMode);
    });
}

// --- price history -------------------------------------------------------------

void TDataHandlingAll::UnloadPriceHistory()
{
    for (const auto& worker : fThreads)
        if (worker)
            worker->UnloadPriceHistory = true;
}

void TDataHandlingAll::LoadPriceHistory()
{
    for (const auto& worker : fThreads)
        if (worker)
            worker->LoadPriceHistory = true;
}

bool TDataHandlingAll::PriceHistoryUnloaded() const
{
    // An empty slot counts as not unloaded, so this is true only while every class has a worker
    // and each of them reports it.
    return std::all_of(fThreads.begin(), fThreads.end(),
                       [](const auto& AWorker) { return AWorker && AWorker->IsUnloaded(); });
}
