#pragma once
// The watch over the parked offers: which parked offer is checked how (the
// passenger cars of three marketplaces in bulk at the parked-offer data
// service, marketplace 1 in the hidden page check, all others by the
// re-check of their listing page), what the answers change and the queue
// of hidden-check results reported to the service.
//
// Work in flight holds parked offers by id and class only; every result
// finds its row again on the main thread and skips a row that went.

#include "QOR.Data.UpdateHandling.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.ParkingWatch.h"
#include "QOR.Net.Parking.Update.API.h"
#include "QOR.Parking.MobileBrowserCheck.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TMain;
class TQORDataEntry;
class TQORDataList;
class TQORParkingBrowserCheck;

// One element of a "/check-vehicles" answer.
struct TParkingCheckResult {
    QString SrcID;
    double Price = 0;
    bool IsDeleted = false;
    bool Pending = false;
};

class TMainParkingWatch : public QObject {
public:
    // AWithBrowser: the hidden page check runs in the web engine.
    TMainParkingWatch(TMain& AMain, THubContext& AContext, THubParkingWatch& AHub, bool AWithBrowser);
    ~TMainParkingWatch() override;

    // The monotonic clock in ms of the hourly throttle; tests replace it.
    std::function<qint64()> Ticks;
    // The process's monotonic clock in ms, the default of Ticks.
    static qint64 Tick();
    // Before the first check the refresh is open at once.
    static constexpr qint64 NeverChecked = -60000;
    // The last check's start (ms of Ticks); the refresh command waits a
    // minute after it.
    qint64 LastParkingCheck = NeverChecked;

    // ADoReCheckDeleted also checks offers marked removed and ignores the
    // two-hour rest; AMobileManualOverride ignores the hourly throttle.
    void CheckParkingEntries(bool ADoReCheckDeleted, bool AMobileManualOverride);
    // A result of the hidden page check.
    void MobileParkingBrowserCheckResult(const TParkedRef& AEntry, TQORMobileParkingBrowserCheckStatus AStatus,
                                         double APrice, bool AAllowReactivate);
    // Sends the queued results; without AAsync on the caller's thread.
    void FlushMobileParkingBrowserAPIUpdates(bool AAsync);
    // At the window's end: the queue is sent before the window goes.
    void Shutdown();

    // --- the steps of the bulk check ------------------------------------------------
    // The parked passenger cars to ask the service about.
    std::vector<TQORParkingUpdateVehicle> CollectVehicles(bool ADoReCheckDeleted);
    // The elements of an answer that opens a "results" object; none else.
    static std::vector<TParkingCheckResult> ReadCheckAnswer(const QString& AAnswer);
    void ApplyCheckResults(const std::vector<TParkingCheckResult>& AResults);
    // New price of a parked offer; false when it changes nothing.
    // ANow is the time of the history's point.
    bool UpdateParkedPrice(TDataEntry& AOffer, const TParkedRef& ARef, double ANewPrice, bool AServiceResult,
                           TDateTime ANow);

    // --- the queue of the hidden check's results -------------------------------------
    void QueueMobileParkingBrowserUpdate(const TDataEntry& AOffer, TSearchEntryType AClass, double APrice,
                                         const QString& AStatus, bool AIsDeleted);
    std::vector<TQORParkingBrowserUpdate> QueuedUpdates() const;
    bool Flushing() const;
    QTimer FMobileParkingBrowserUpdateTimer;
    static constexpr int UpdateQueueWaitMs = 300000;

    // A check the user asked for: the hourly throttle is ignored.
    void CheckByHand(bool AReCheckDeleted);
    // The parked offer's picture, downloaded again.
    void ReloadPicture(TSearchEntryType AClass, const TDataEntry& AOffer);

    // The checker of the hidden page check; nullptr without the web engine.
    TQORMobileParkingBrowserChecker* Checker() const;
    std::shared_ptr<TParkedRows> Rows() const { return FRows; }
    // Runs one re-check of a parked offer in the parking-place pool.
    void AsyncDoThreadUpdate(const TParkedRef& ARef);

    // "Unix seconds" as the service expects them: the local date and time
    // read as if they were UTC.
    static qint64 ServiceTimestamp(TDateTime ALocal);
    // "<code>_<listing id>" for marketplaces 1, 2 and 12; empty otherwise
    // and when the listing id is too short to be one.
    static QString SrcID(const TDataEntry& AOffer);

private:
    class TRows;

    void CheckMobileParkingEntry(const TDataEntry& AOffer, const TParkedRef& ARef, bool ADoReCheckDeleted);
    void CheckOtherClasses(bool ADoReCheckDeleted);
    void RecheckPassengerCars(bool ADoReCheckDeleted);
    void StartBulkCheck(std::vector<TQORParkingUpdateVehicle> AVehicles, bool ADoReCheckDeleted);
    QHash<QString, std::vector<int>> ParkedBySrcID() const;
    void ApplyResult(const TParkingCheckResult& AResult, const TParkedRef& ARef, TDateTime ANow);
    static bool SendMobileParkingBrowserUpdates(const std::vector<TQORParkingBrowserUpdate>& ACopy,
                                                const QString& AUser);
    void FinishMobileParkingBrowserFlush(const std::vector<TQORParkingBrowserUpdate>& ACopy, bool AOk);

    TMain& FMain;
    THubContext& FContext;
    std::shared_ptr<TParkedRows> FRows;
    std::unique_ptr<TQORParkingBrowserCheck> FBrowserCheck;
    bool FHasChecked = false;

    mutable std::mutex FMobileParkingBrowserUpdateLock;
    std::vector<TQORParkingBrowserUpdate> FMobileParkingBrowserUpdateQueue;
    bool FMobileParkingBrowserUpdateFlushing = false;
};

// The parked row of an offer in the parking list of its class.
TQORDataEntry* FindParkedRow(TQORDataList& AList, int AID, int* AIndex = nullptr);
// The offers of AList's rows, the last row first; nothing without a list.
void ForEachParkedOffer(TQORDataList* AList, const std::function<void(TDataEntry&)>& AVisit);
