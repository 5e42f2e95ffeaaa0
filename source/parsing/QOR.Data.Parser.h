#pragma once
// The feed parser base: one per result worker, kept for the worker's whole
// run. A parse pass turns one answer of the listing feed into the offers
// that the worker's masks claim and hands them, with the pass's counters,
// to the hub on the main thread.

#include "QOR.Data.Convert.h"
#include "QOR.Data.Parser.Feed.h"
#include "QOR.Data.Searches.h"
#include "QOR.Database.PriceHistory.h"
#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.SearchQuery.h"
#include "QOR.Defines.Searches.Base.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class TDataParserBase;

// Asked before every few items; setting DoAbort ends the pass.
using TParserAbortCallback = std::function<void(TDataParserBase* Sender, bool& DoAbort)>;

// What the claiming mask hands to the offer.
struct TMaskClaim {
    int ID = 0;
    bool DoDirectCall = false;
    bool DoEmailNotify = false;
    bool DoAppNotify = false;
    bool HighlightVehicles = false;
    TAlphaColor HighlightColor = 0;

    static TMaskClaim Of(const TSearchEntry& AMask);
};

class TDataParserBase {
public:
    // AVT: the class number of the price history (1 cars ... 8 motorcycles),
    // -1 for none.
    explicit TDataParserBase(int AVT);
    virtual ~TDataParserBase();
    TDataParserBase(const TDataParserBase&) = delete;
    TDataParserBase& operator=(const TDataParserBase&) = delete;

    TParserAbortCallback AbortCallback;
    // The pause after every 500 items, which yields the processor in very
    // large answers; the last one comes after the hand-over, so that no hit
    // waits for it. Pause does the waiting (tests count it).
    int PauseMs = 10;
    std::function<void(int AMs)> Pause = [](int AMs) { QThread::msleep(static_cast<unsigned long>(AMs)); };

    // Opens the class's price history anew; false when it cannot be used.
    bool LoadPriceHistory();
    void UnloadPriceHistory();
    bool HasPriceHistory() const;

    // Why the last pass failed.
    const QString& LastError() const { return FLastError; }

protected:
    // What sets one class's pass apart.
    struct TPassClass {
        TSearchEntryType VehicleType = sePKW;
        int AbortCadence = 30;
        const TFeedKeySet* Keys = nullptr;
        int PlatformSlot = -1, HasChangedSlot = -1, URLSlot = -1, PriceSlot = -1;
        // The claiming mask, if any.
        std::function<bool(const TFeedItem&, TMaskClaim&)> Claim;
        // The offer of a claimed item, nullptr when it cannot be built;
        // AOldPrice is -1 while not looked up.
        std::function<std::unique_ptr<TDataEntry>(const TFeedItem&, TMarketPlaces, double AOldPrice)> Fill;
    };

    // The pass shared by every class. False when the answer cannot be read
    // (nothing is handed over) or the item loop failed (what was built is
    // handed over all the same).
    bool RunPass(const QByteArray& AData, const TPassClass& AClass, const TSearchQueryAll& AQueryData,
                 bool APriceHistoryEnabled);

    // The old-price rule, run right after the offer's Costs are set.
    void ApplyOldPrice(TDataEntry& AEntry, double AOldPrice) const;
    // The offer's distance from the user; 0 when a coordinate of either
    // position is unknown.
    static int UserDistance(const TSearchQueryAll& AQueryData, double ALat, double ALon);

    int FAVT;
    TISearchesHandling FISearchesHnd;
    TIConvertHandling FIConvertHnd;
    std::unique_ptr<TDBPriceHistory> FPriceHistory;

private:
    bool IsAborted();
    void PauseOnce();
    // The changed-item rule of offer mode 3; false skips the item.
    bool PassesChangedRule(const TFeedItem& AItem, const TPassClass& AClass, TMarketPlaces AMarketplace,
                           double APrice, double& AOldPrice) const;
    double OldPriceOf(TMarketPlaces AMarketplace, const QString& AURL) const;
    static void HandOver(std::unique_ptr<TParserDataList> AList, const TCountThreadNotify& ACounters);

    TFeedAnswer FAnswer;
    bool FPriceHistoryEnabled = false;  // the switch of the running pass
    QString FLastError;
};

// The marketplaces whose offers are looked up in a price history.
bool IsPriceHistoryMarketplace(TMarketPlaces AMarketplace);
