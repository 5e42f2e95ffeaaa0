#pragma once
// The hidden page check of parked offers of marketplace 1: one listing at a
// time in a hidden web page, the check script 8 s after the page finished
// loading, one more run of the script after an undecided answer, a
// randomised pause between two checks, long pauses after block pages and a
// session pause every 20 to 30 checks. Main thread only (Enqueue excepted).
//
// The checker holds each listing by the parked offers' id and class, never
// by a list row: the owner finds the rows again when a result arrives, so a
// row deleted meanwhile is simply not found.

#include "QOR.Defines.h"
#include "QOR.Parking.MobileBrowserCheck.Script.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TDataEntry;

// A parked offer by its database id and class.
struct TParkedRef {
    TSearchEntryType Class = sePKW;
    int ID = 0;
    bool operator==(const TParkedRef&) const = default;
};

// The hidden web page as the checker drives it; the page reports its loads
// and the addresses it is about to load back to the checker.
class TQORParkingCheckPage {
public:
    virtual ~TQORParkingCheckPage() = default;
    virtual void Stop() = 0;
    // False when the navigation could not be started.
    virtual bool Navigate(const QString& AURL) = 0;
    // False when the script could not be run.
    virtual bool RunScript(const QString& AScript) = 0;
};

// The checker's four timers; tests install their own to step time.
class TQORParkingCheckTimers {
public:
    enum TTimer : std::uint8_t { ctTimeout, ctDelay, ctExtract, ctRetry };
    virtual ~TQORParkingCheckTimers() = default;
    virtual void Start(TTimer ATimer, int AMs) = 0;
    virtual void Stop(TTimer ATimer) = 0;
};

class TQORMobileParkingBrowserChecker : public QObject {
public:
    using TResultEvent = std::function<void(const TParkedRef& AEntry, TQORMobileParkingBrowserCheckStatus AStatus,
                                            double APrice, bool AAllowReactivate)>;

    // Without ATimers the checker runs on timers of its own.
    explicit TQORMobileParkingBrowserChecker(TQORParkingCheckPage& APage, TQORParkingCheckTimers* ATimers = nullptr);
    ~TQORMobileParkingBrowserChecker() override;

    // Called once per offer of a completed listing.
    TResultEvent OnResult;
    // Random whole number from ALow to AHigh, both included; tests fix it.
    std::function<int(int ALow, int AHigh)> Random;
    // The waits of one check; tests shorten them.
    int TimeoutMs = 45000;
    int ExtractMs = 8000;
    int RetryMs = 5000;

    static QString BuildMobileID(const TDataEntry* AEntry);
    static QString BuildMobileURL(const TDataEntry* AEntry);

    // Asks for a check of the offer's listing; from another thread the
    // request is handed to the main thread.
    void Enqueue(const TDataEntry& AEntry, const TParkedRef& ARef, bool AAllowReactivate);
    // Drops all work without results.
    void Clear();

    bool Running() const { return FRunning; }
    bool WaitingNext() const { return FWaitingNext; }
    int QueueCount() const { return int(FQueue.size()); }
    // The pause chosen after the last completion (before the random window).
    int LastNominalPause() const { return FLastNominalPause; }
    int SessionPauseEvery() const { return FSessionPauseEvery; }
    // The reason of the last completed check ("timeout", "deleted-signal" ...).
    const QString& LastReason() const { return FLastReason; }

    // --- what the page and the timers report --------------------------------------
    void BrowserDidFinishLoad();
    void BrowserDidFailLoad();
    // A report link of the running check; other addresses are ignored.
    void BrowserShouldStartLoad(const QString& AURL, bool AMainFrame);
    void TimerFired(TQORParkingCheckTimers::TTimer ATimer);

private:
    struct TQueueItem {
        QString ID;
        QString URL;
        bool AllowReactivate = false;
        bool UnknownRetryDone = false;
        QString LastUnknownReason, LastUnknownURL, LastUnknownTitle, LastUnknownDiagnostic;
        std::vector<TParkedRef> Entries;
    };
    class TOwnTimers;

    void Add(const QString& AID, const QString& AURL, const TParkedRef& ARef, bool AAllowReactivate);
    TQueueItem* Find(const QString& AID);
    void StartNext();
    void RunScript();
    void Unknown(const TQORParkingReport& AReport);
    void Complete(TQORMobileParkingBrowserCheckStatus AStatus, const QString& AReason, double APrice);
    int Pause(TQORMobileParkingBrowserCheckStatus AStatus, bool ABlock);
    int Randomised(int ANominal);
    int DrawSessionPause();
    void StopTimers();

    TQORParkingCheckPage& FPage;
    std::unique_ptr<TOwnTimers> FOwnTimers;
    TQORParkingCheckTimers* FTimers;
    std::deque<std::unique_ptr<TQueueItem>> FQueue;
    std::unique_ptr<TQueueItem> FActiveItem;
    QString FNonce;
    bool FRunning = false;
    bool FWaitingNext = false;
    bool FIgnoreNextLoadError = false;
    int FConsecutiveBlocks = 0;
    int FBlockBackoffMS = 0;
    QString FLastBlockToken;
    int FChecksSinceSessionPause = 0;
    int FSessionPauseEvery = 20;
    int FLastNominalPause = 0;
    QString FLastReason;
};

// Whether a parked offer is due for the hidden check (times local).
bool NeedsMobileBrowserCheck(TMarketPlaces AMarketplace, bool AIsDeleted, bool AForce, bool AAllowReactivate,
                             TDateTime ADate, TDateTime ALastCheck, TDateTime ANow);
// Whole minutes and hours of the absolute difference, rounded down.
qint64 WholeMinutesBetween(TDateTime A, TDateTime B);
qint64 WholeHoursBetween(TDateTime A, TDateTime B);
