#pragma once
// The result workers: one thread per vehicle class that polls the data
// service's listing feed, hands each answer to its class's feed parser and
// keeps the id of the last listing it received.

#include "QOR.Data.Parser.h"
#include "QOR.Defines.Searches.Base.h"
#include "QOR.Defines.SearchQuery.h"
#include "QOR.Defines.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TDBHandling;
class TQORHTTP;
class TProperties;

// The daily request key the workers send in their user agent. The hub
// implements it and registers itself; it must answer from any thread.
class TRequestKeyProvider {
public:
    virtual ~TRequestKeyProvider() = default;
    virtual QString GetCurHash() = 0;
};
TRequestKeyProvider* RequestKeyProvider();
void SetRequestKeyProvider(TRequestKeyProvider* AProvider);

using TSearchEntryList = TObjectList<TSearchEntry>;

// One class's feed parser with the worker's own copies of the masks.
class TClassFeed {
public:
    virtual ~TClassFeed() = default;
    // Takes copies of AMasks; the list stays the caller's.
    virtual void SetMasks(const TSearchEntryList& AMasks) = 0;
    virtual bool HasMasks() const = 0;
    virtual bool ParseData(const QByteArray& AData, const TSearchQueryAll& AQueryData, bool APriceHistory) = 0;
    virtual TDataParserBase& Parser() = 0;
};

// The feed of a parser with PrepareSearches and ParseData over its masks.
template <class TParser, class TMask>
class TClassFeedOf final : public TClassFeed {
public:
    void SetMasks(const TSearchEntryList& AMasks) override
    {
        TObjectList<TMask> copies;
        for (const auto& mask : AMasks) {
            auto copy = std::make_unique<TMask>();
            copy->Assign(mask.get());
            copies.push_back(std::move(copy));
        }
        FCount = int(copies.size());
        FSearches = FParser.PrepareSearches(std::move(copies));
    }
    bool HasMasks() const override { return FCount > 0; }
    bool ParseData(const QByteArray& AData, const TSearchQueryAll& AQueryData, bool APriceHistory) override
    {
        return FParser.ParseData(AData, FSearches, AQueryData, APriceHistory);
    }
    TDataParserBase& Parser() override { return FParser; }

private:
    TParser FParser;
    decltype(std::declval<TParser&>().PrepareSearches(TObjectList<TMask>())) FSearches;
    int FCount = 0;
};

// The waits of a worker, in ms. The defaults are the class's; tests
// shorten them.
struct TResultThreadTiming {
    int SleepTime = 1500;        // pause at the end of every cycle
    int FailedGetWait = 25;      // the client could not send the request
    int RequestErrorWait = 0;    // the request raised
    int NoJsonOkWait = 0;        // status 200 without JSON
    int IdleWait = 1000;         // one of the idle waits without masks
    int IdleRounds = 4;
    int Status403Wait = 500;
    int Renew403Wait = 1500;     // after the fifth 403 in a row
    int OtherStatusWait = 500;
    int RenewEvery = 100;        // cycles per HTTP client
    int RenewWait = 10;          // after the periodic renewal
    int RenewPause = 100;        // between freeing and making a client
};

// What sets one vehicle class apart: its masks, its parser and its waits.
struct TResultClass {
    TSearchEntryType Type = sePKW;
    TResultThreadTiming Timing;
    // The active masks of the class from the database.
    std::function<bool(TDBHandling& ADB, TSearchEntryList& AMasks)> LoadMasks;
    std::function<std::unique_ptr<TSearchEntry>(const TSearchEntry& AMask)> CopyMask;
    // The class's feed; empty while the class has no parser.
    std::function<std::unique_ptr<TClassFeed>()> MakeFeed;
};
using TResultClassTable = std::array<TResultClass, VehicleClassCount>;
const TResultClassTable& ResultClasses();

class TBaseResultThreadAll : public std::enable_shared_from_this<TBaseResultThreadAll> {
public:
    // Runs on the worker's thread: DoUpdate comes back true with the new
    // masks in Queries.
    using TOnSearchEntriesUpdate =
        std::function<void(TBaseResultThreadAll* Sender, bool& DoUpdate, TSearchEntryList& Queries)>;
    // Queued to the main thread when the worker has ended; the worker does
    // not wait for it.
    using TOnTerminate = std::function<void(TBaseResultThreadAll* Sender)>;

    // A suspended worker with copies of the masks and the query data.
    // AProperties: the settings in force (proxy, IPv6).
    static std::shared_ptr<TBaseResultThreadAll> Create(const TResultClass& AClass,
                                                        const TSearchEntryList& SearchEntries,
                                                        const TSearchQueryAll& ASearchQueryData,
                                                        const TProperties& AProperties);
    ~TBaseResultThreadAll();
    TBaseResultThreadAll(const TBaseResultThreadAll&) = delete;
    TBaseResultThreadAll& operator=(const TBaseResultThreadAll&) = delete;

    // Runs on the worker's thread when its feed starts failing (AFault says
    // how) or answers again (AFault empty).
    using TOnFeedState = std::function<void(TBaseResultThreadAll* Sender, const QString& AFault)>;

    // Set before Start.
    TOnTerminate OnTerminate;
    TOnFeedState OnFeedState;
    TOnSearchEntriesUpdate OnSearchEntriesUpdate;
    TResultThreadTiming Timing;

    std::atomic<bool> SearchEntriesUpdated{false};
    std::atomic<bool> EnablePriceHistory{false};
    std::atomic<bool> UnloadPriceHistory{false};
    std::atomic<bool> LoadPriceHistory{false};
    bool IsUnloaded() const { return FIsUnloaded; }

    TSearchEntryType DataType() const { return fDataType; }
    void Start();
    // Asks the worker to end; every wait of the worker ends at once.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Waits up to AMs for the thread to end; true when it has.
    bool WaitFor(int AMs);
    // Ended on an error rather than on Terminate.
    bool EndedByError() const { return FEndedByError; }
    // Cycles completed since the start.
    int CompletedCycles() const { return FCycles; }

    // The request of the next cycle.
    QString RequestURL() const;
    static QString GetCVT(int ACarViewType);
    // The "lid" of a feed answer: 0 when missing, empty or no whole number.
    static qint64 ReadLastID(const QByteArray& AAnswer, bool& AIsObject);

private:
    TBaseResultThreadAll(const TResultClass& AClass, const TSearchQueryAll& ASearchQueryData,
                         const TProperties& AProperties);

    void Execute();
    bool Cycle();  // false: the cycle failed and the worker ends
    void Poll();
    QByteArray Request();
    void HandleAnswer(const QByteArray& AAnswer);
    void HandleNoJSON();
    void CopySearchEntries();
    void RenewHTTP();
    std::unique_ptr<TQORHTTP> MakeHTTP(const QString& AUserAgentStart) const;
    bool Pause(int AMs);  // false when terminated
    // Logs when the feed starts failing, changes its fault or recovers.
    void Report(const QString& AFault);
    void DoParserAbort(TDataParserBase* Sender, bool& DoAbort);

    std::unique_ptr<TQORHTTP> fHTTP;
    TSearchEntryType fDataType;
    TQORProxySetting fProxySettings;
    bool fUseIPv6 = false;
    std::atomic<qint64> fLastID{0};
    TSearchQueryAll fQueryData;
    int F403Counter = 0;
    int iExecCount = 0;
    std::unique_ptr<TClassFeed> fFeed;
    QString FFault;

    std::atomic<bool> FIsUnloaded{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FEndedByError{false};
    std::atomic<int> FCycles{0};
    std::mutex FLock;
    std::condition_variable FWake;
    bool FFinished = false;
    std::shared_ptr<TBaseResultThreadAll> FSelf;  // held by the running thread
};
