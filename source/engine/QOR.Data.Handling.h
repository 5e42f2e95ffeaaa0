#pragma once
// The search engine: owns the result workers of the eight vehicle classes
// and the active masks they start from. Every operation runs on the main
// thread; the engine steers a running worker only through its flags and
// never waits for one, except for a bounded wait when it is destroyed.

#include "QOR.Data.Properties.h"
#include "QOR.Threads.Data.h"

#include <QObject>

#include <array>
#include <memory>
#include <vector>

class TDBHandling;

// Which workers an operation addresses.
enum TStopMode { smAll, smPKW, smOther };

// The engine's own waits, in ms; tests shorten them.
struct TEngineTiming {
    int StopPause = 100;          // main-thread pause after each group of stop requests
    int RestartDelay = 250;       // before the second replacement in a row of a failing class
    int RestartDelayMax = 10000;  // the delay doubles up to this
    int HealthyCycles = 3;        // a worker that ran this long resets its class's failures
    int DestroyWait = 2000;       // bound of the wait for ending workers at destruction
};

class TDataHandlingAll {
public:
    // ADB and AGeo are borrowed for the engine's life; AGeo may be nullptr
    // (every mask then keeps the position 0, 0).
    TDataHandlingAll(TDBHandling& ADB, TGeoLookup* AGeo, const TProperties& Properties, double UserLat,
                     double UserLon, bool AForceHTTPS, const TResultClassTable& AClasses = ResultClasses());
    ~TDataHandlingAll();
    TDataHandlingAll(const TDataHandlingAll&) = delete;
    TDataHandlingAll& operator=(const TDataHandlingAll&) = delete;

    TEngineTiming Timing;
    // Called on a worker's thread when the feed of a class starts failing
    // or answers again (AFault empty); set before Start.
    std::function<void(TSearchEntryType AType, const QString& AFault)> OnFeedState;
    // The class tables' waits, taken by every worker made from now on.
    std::array<TResultThreadTiming, VehicleClassCount> WorkerTiming;

    void Start(TStopMode StartMode);
    void Stop(TStopMode StopMode);
    void RestartAfterWake(TStopMode StartMode);
    void EnsureRunning(TStopMode StartMode);
    void UpdateSearchEntries(TStopMode StopMode);
    // The hub's position, used by the workers started from now on and from
    // the next mask reload on.
    void DoUserGeoUpdate(double UserLat, double UserLon);
    void UnloadPriceHistory();
    void LoadPriceHistory();
    bool PriceHistoryUnloaded() const;

    bool IsRunning() const { return fIsRunning; }
    int GetActiveThreadCount() const;
    const TSearchQueryAll& SearchQueryData() const { return fSearchQueryData; }
    // The worker of a class, nullptr for an empty slot.
    TBaseResultThreadAll* Worker(TSearchEntryType AType) const { return fThreads[AType].get(); }

    static QString BuildPlatforms(const TUsedMarketplaces& AMarketplaces);
    static TSEMarketplaces BuildMarketplaces(const TUsedMarketplaces& AMarketplaces);

private:
    struct TLink;

    void LoadSearchEntries();
    void ReadServer();
    void StartClass(TSearchEntryType AType);
    void DoSearchEntriesUpdate(TSearchEntryType AType, bool& DoUpdate, TSearchEntryList& Queries);
    void DoThreadTerminate(TBaseResultThreadAll* Sender);
    void ScheduleRestart(TStopMode AMode, int ADelay);
    int RestartDelay(TSearchEntryType AType, const TBaseResultThreadAll& AEnded);
    static bool InMode(TSearchEntryType AType, TStopMode AMode);

    TDBHandling& fDBHandling;
    TGeoLookup* fGeoHandling;
    TProperties fProperties;
    const TResultClassTable& fClasses;
    QString fSelectedServer;
    bool fForceHTTPS;
    bool fIsRunning = false;
    TSearchQueryAll fSearchQueryData;
    std::array<TSearchEntryList, VehicleClassCount> fSearchEntries;  // guarded by the link's lock
    std::array<bool, VehicleClassCount> bUpdated{};                   // guarded by the link's lock
    std::array<std::shared_ptr<TBaseResultThreadAll>, VehicleClassCount> fThreads;
    std::array<int, VehicleClassCount> FFailures{};
    // Replaced workers that may still be ending.
    std::vector<std::shared_ptr<TBaseResultThreadAll>> FRetired;
    bool fStopRequested = false;
    std::shared_ptr<TLink> FLink;
    std::unique_ptr<QObject> FTimerContext;  // pending restarts die with it
};
