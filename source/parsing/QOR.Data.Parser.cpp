/*
 * Runs one feed answer through a vehicle class: parse, claim by a mask, check the price rule, fill
 * the offer, then hand all hits to the hub on the main thread. The class's part comes in as the
 * functions and slots of TPassClass, so the loop itself knows no vehicle type. The price history
 * is optional shared state that must be loaded before a pass can use it.
 */
#include "QOR.Data.Parser.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.Parser.Match.h"
#include "QOR.Platform.MainThread.h"


bool IsPriceHistoryMarketplace(TMarketPlaces AMarketplace)
{
    // For any other marketplace the price rules below look up no old price.
    return AMarketplace == 1 || AMarketplace == 2 || AMarketplace == 5 || AMarketplace == 12;
}

TDataParserBase::TDataParserBase(int AVT)
    : FAVT(AVT)
{
}

TDataParserBase::~TDataParserBase() = default;

bool TDataParserBase::LoadPriceHistory()
{
    // The old history goes first, so a parser of type -1 ends up with none. A history that loads
    // but is not enabled also returns false.
    FPriceHistory.reset();
    if (FAVT != -1)
        FPriceHistory = std::make_unique<TDBPriceHistory>(FAVT);
    return HasPriceHistory();
}

void TDataParserBase::UnloadPriceHistory()
{
    FPriceHistory.reset();
}

bool TDataParserBase::HasPriceHistory() const
{
    return FPriceHistory && FPriceHistory->IsEnabled();
}

bool TDataParserBase::IsAborted()
{
    if (!AbortCallback)
        return false;
    // Stays false if the callback does not touch it, so the pass goes on.
    bool doAbort = false;
    AbortCallback(this, doAbort);
    return doAbort;
}

void TDataParserBase::PauseOnce()
{
    if (PauseMs > 0 && Pause)
        Pause(PauseMs);
}

double TDataParserBase::OldPriceOf(TMarketPlaces AMarketplace, const QString& AURL) const
{
    // FPriceHistory is used unchecked: callers must have tested HasPriceHistory first.
    const int vid = TDBPriceHistory::ExtractVID(AMarketplace, AURL);
    return FPriceHistory->GetOldPrice(vid, AMarketplace);
}

bool TDataParserBase::PassesChangedRule(const TFeedItem& AItem, const TPassClass& AClass,
                                        TMarketPlaces AMarketplace, double APrice, double& AOldPrice) const
{
    // An item not flagged as changed passes with AOldPrice untouched. A flagged one must prove its
    // change: with an old price of 10000, a price of 9500 passes and 10000 is dropped, as is an
    // item whose old price cannot be looked up.
    if (!FieldToBool(AItem.View(AClass.HasChangedSlot)))
        return true;
    if (!FPriceHistoryEnabled || !HasPriceHistory() || !IsPriceHistoryMarketplace(AMarketplace))
        return false;
    const double old = OldPriceOf(AMarketplace, AItem.Text(AClass.URLSlot));
    if (old <= 0 || APrice == old)
        return false;
    AOldPrice = old;
    return true;
}

void TDataParserBase::ApplyOldPrice(TDataEntry& AEntry, double AOldPrice) const
{
    if (!FPriceHistoryEnabled || !HasPriceHistory() || !IsPriceHistoryMarketplace(AEntry.fMarketplace))
        return;
    // -1 means not looked up yet; a price already found by PassesChangedRule saves the second
    // lookup.
    if (AOldPrice == -1)
        AOldPrice = OldPriceOf(AEntry.fMarketplace, AEntry.URL());
    if (AOldPrice > 0 && AOldPrice != AEntry.Costs)
        AEntry.OldCosts = AOldPrice;
}

int TDataParserBase::UserDistance(const TSearchQueryAll& AQueryData, double ALat, double ALon)
{
    // A coordinate of 0 is an unknown one: half a position is no position.
    if (!IsKnownPosition(AQueryData.UserLat, AQueryData.UserLon) || !IsKnownPosition(ALat, ALon))
        return 0;
    // Both latitudes come before both longitudes.
    return CalcDistance(AQueryData.UserLat, ALat, AQueryData.UserLon, ALon);
}

void TDataParserBase::HandOver(std::unique_ptr<TParserDataList> AList, const TCountThreadNotify& ACounters)
{
    // The counters are captured by value because this call may be queued; the list below can be
    // captured by reference because the worker waits for it. The hub is fetched when the call
    // runs, and without one the notice is dropped. Exceptions end here, so failing counters do not
    // hold back the offers.
    const auto counters = [ACounters] {
        if (TParserHub* hub = ParserHub()) {
            try {
                hub->UMCOUNT_NOTIFY(ACounters);
            } catch (...) {
            }
        }
    };
    const auto offers = [&AList] {
        if (TParserHub* hub = ParserHub()) {
            try {
                hub->UMNEW_DATA_ENTRY(*AList);
            } catch (...) {
            }
        }
    };
    // On the main thread itself a queued call would run after the offers.
    if (qor::IsMainThread()) {
        counters();
        offers();
        return;
    }
    qor::QueueMainThread(counters);
    // The worker waits here; its list goes only after the hub has copied
    // what it keeps, and by then the counters queued before have run.
    qor::SynchronizeMainThread(offers);
}

bool TDataParserBase::RunPass(const QByteArray& AData, const TPassClass& AClass, const TSearchQueryAll& AQueryData,
                              bool APriceHistoryEnabled)
{
    FLastError.clear();
    if (!FAnswer.Parse(AData)) {
        FLastError = FAnswer.LastError();
        return false;
    }
    const int count = FAnswer.ItemCount();
    // An empty answer is a success, but the hub gets no counters for it.
    if (count == 0)
        return true;
    FPriceHistoryEnabled = APriceHistoryEnabled;
    auto list = std::make_unique<TParserDataList>();
    bool result = true;
    TFeedItem item(*AClass.Keys);
    try {
        for (int i = 0; i < count; ++i) {
            // Index 0 also matches, so an abort is noticed before the first item. The cadence must
            // not be 0, as it is a divisor.
            if (i % AClass.AbortCadence == 0 && IsAborted())
                return true;  // the list and its offers go with it
            if (i > 0 && i % 500 == 0)
                PauseOnce();
            // A malformed item costs only itself.
            if (!FAnswer.ReadItem(i, item))
                continue;
            // A fresh claim for each item keeps one mask's settings out of the next hit. Claiming
            // comes before the price lookup and the fill, so unwanted items cost neither.
            TMaskClaim claim;
            if (!AClass.Claim(item, claim))
                continue;
            const TMarketPlaces marketplace = PlatformToMarketplace(item.View(AClass.PlatformSlot));
            double oldPrice = -1;
            if (AQueryData.CarViewType == 3
                && !PassesChangedRule(item, AClass, marketplace, ItemCosts(item, AClass.PriceSlot), oldPrice))
                continue;
            std::unique_ptr<TDataEntry> entry = AClass.Fill(item, marketplace, oldPrice);
            if (!entry)
                continue;
            entry->SEID = claim.ID;
            entry->HighlightVehicle = claim.HighlightVehicles;
            entry->HighlightColor = claim.HighlightColor;
            TDataThreadNotify notify;
            notify.TempDoCall = claim.DoDirectCall;
            notify.VehicleType = AClass.VehicleType;
            notify.DoMailNotify = claim.DoEmailNotify;
            notify.DoAppNotify = claim.DoAppNotify;
            list->push_back(std::make_unique<TParserData>(std::move(entry), notify));
        }
    } catch (const std::exception& e) {
        // A failure ends the loop, but the hits found so far are still handed over. If item 120 of
        // 300 throws after 8 hits, the hub gets Count 300 and Filtered 8, and the pass returns
        // false.
        FLastError = QString::fromUtf8(e.what());
        result = false;
    } catch (...) {
        FLastError = QStringLiteral("unknown failure in the item loop");
        result = false;
    }
    TCountThreadNotify counters;
    counters.Count = count;
    // Must be read before the list is moved away below.
    counters.Filtered = int(list->size());
    counters.VehicleType = AClass.VehicleType;
    HandOver(std::move(list), counters);
    PauseOnce();  // the last one: after the hand-over, so that no hit waits for it
    return result;
}

TMaskClaim TMaskClaim::Of(const TSearchEntry& AMask)
{
    TMaskClaim claim;
    claim.ID = AMask.ID;
    claim.DoDirectCall = AMask.DoDirectCall;
    claim.DoEmailNotify = AMask.DoEmailNotify;
    claim.DoAppNotify = AMask.DoAppNotify;
    claim.HighlightVehicles = AMask.HighlightVehicles;
    claim.HighlightColor = AMask.HighlightColor;
    return claim;
}
