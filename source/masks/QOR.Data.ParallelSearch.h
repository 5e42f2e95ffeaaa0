#pragma once
// The stock search: a thread of its own turns a car search
// definition into the data service's JSON request, posts it, reads the
// answer into car offers, marks the offers the local database knows, and
// hands copies to the caller's list on the main thread.
//
// The caller keeps the handle only to withdraw from the search: after
// Terminate (main thread) neither the caller's list nor the finish callback
// is touched again, and a running transfer ends.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TDBHandling;
class TGeoLookup;

class TQORAssetSearchHandling : public std::enable_shared_from_this<TQORAssetSearchHandling> {
public:
    using TFinishCallback = std::function<void()>;

    // Main thread. Entries must live until the finish callback ran or
    // Terminate was called; SearchQuery is copied.
    static std::shared_ptr<TQORAssetSearchHandling> Create(TObjectList<TKFZDataEntry>& Entries,
                                                           const TKFZSearchEntry& SearchQuery, double UserLat,
                                                           double UserLon, int SortingOrder, bool PriceHistoryEnabled);
    ~TQORAssetSearchHandling();
    TQORAssetSearchHandling(const TQORAssetSearchHandling&) = delete;
    TQORAssetSearchHandling& operator=(const TQORAssetSearchHandling&) = delete;

    // Set before Start; runs on the main thread after the copies were added.
    TFinishCallback FinishCallback;
    void Start();
    // Main thread: withdraws the caller and ends the transfer.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Waits until the body has ended; false when AMs passed first.
    bool WaitFor(int AMs);

    // The request object, its keys in the service's order.
    static TOrderedJson BuildRequest(const TKFZSearchEntry& ASearch, int ASortingOrder, TGeoLookup* AGeo);
    // Whether the answer may hold listings: not empty, and the service's
    // error markers count only outside a JSON array.
    static bool AnswerMayHoldListings(const QString& AAnswer);
    // IsParked of each offer: whether the database knows its IntID as a car
    // offer. Stops when AStop answers true.
    static void MarkKnown(TObjectList<TKFZDataEntry>& AEntries, TDBHandling& ADB, const std::function<bool()>& AStop);
    // Appends a copy of every offer of ASource to ATarget.
    static void CopyEntries(const TObjectList<TKFZDataEntry>& ASource, TObjectList<TKFZDataEntry>& ATarget);
    // The search endpoint of the service configuration's [searchservice].
    static QString SearchURL();

private:
    TQORAssetSearchHandling(TObjectList<TKFZDataEntry>& AEntries, const TKFZSearchEntry& ASearch, double AUserLat,
                            double AUserLon, int ASortingOrder, bool APriceHistoryEnabled);
    void Execute();
    QString MakeRequest(const QByteArray& ABody);
    void ParseAndMark(const QString& AAnswer);
    void Finish();
    void Ended();

    TObjectList<TKFZDataEntry> fIntEntries;
    TObjectList<TKFZDataEntry>* fEntries;  // the caller's; main thread only
    double fUserLat, fUserLon;
    int fSortingOrder;
    bool FPriceHistoryEnabled;
    TKFZSearchEntry fSearchQuery;
    TQORProxySetting fProxySettings;
    QString fUserAgent;

    std::atomic<bool> FTerminated{false};
    std::mutex FLock;
    class TQORHTTP* FHTTP = nullptr;  // the running request, under FLock
    std::condition_variable FEndedSignal;
    bool FEnded = false;
};
