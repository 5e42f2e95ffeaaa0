#pragma once
// The frame of the feed parsers of the seven classes after the car. Unlike
// the car's, their masks are tested one after the other on the worker's
// thread, and the last accepting mask in list order claims a listing.
//
// How a class plugs in (see QOR.Data.Parser.Tumbril for a whole one):
//  - Feed keys: SerialFeedKeys({...}) gives the keys every class reads at
//    the slots of TSerialKey and the class's own keys from SerialKeyCount
//    on; the class names those slots in an enum of its own.
//  - Filter type F, one per mask, built when the worker takes its copy of
//    the masks, so that expressions and condition lists are compiled once:
//        using TMask = <the class's search entry>;
//        F(const TMask&, const TISearchesHandling&);
//        const TMask& Mask() const;
//        bool Accepts(const TSerialListing&) const;   // the criteria
//    It usually holds a TSerialCriteria for the criteria every class shares
//    (give it TSerialCommonValues from the mask) and its own criteria
//    beside it, built from the helpers below and in QOR.Data.Parser.Criteria.
//    A mask value is "any" when its lower-case form is "beliebig": pass
//    mask values through NormaliseAny before handing them to the bound and
//    list tests. A mask that cannot be evaluated accepts nothing.
//  - Fill: derive the parser from TSerialDataParser<F, TEntry> and override
//    FillClass with the class's own keys; the keys every class shares
//    (intid, date, url, address, phones, price, lat/lon, ...) are filled by
//    the frame before.
//  - Marketplace and make are tested by the frame, once per listing and
//    manufacturer text (TMaskMakes), before F::Accepts.
//  - Claim rule, the same for all seven: every mask counts; a mask that
//    fails or throws rejects the listing for itself only, and the last
//    accepting one in list order claims it.
// The parser's entry points have the car's shape: PrepareSearches when the
// worker copies its masks, ParseData on the raw answer bytes.

#include "QOR.Data.Parser.Criteria.h"
#include "QOR.Data.Parser.Match.h"
#include "QOR.Data.Parser.TextSearch.h"
#include "QOR.Data.Parser.h"
#include "QOR.Defines.Searches.Base.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The keys every class after the car reads, at these slots of its key set.
enum TSerialKey {
    skIntId, skPlatform, skDate, skUrl, skPicUrl, skAddress, skPostalCode, skCity, skTelephone1,
    skTelephone2, skTelephone3, skFax, skPrice, skCarLabel, skOfferor, skUsageState, skIsVat, skLat, skLon,
    skHasChanged, skManufacturer, skCountryCode, skBuild, skConstructionYear, skHasABS,
    SerialKeyCount
};

// The shared keys followed by the class's own (from slot SerialKeyCount on).
TFeedKeySet SerialFeedKeys(const std::vector<std::string>& AClassKeys);

// What the filters read of one listing, worked out once per listing.
struct TSerialListing {
    explicit TSerialListing(const TFeedItem& AItem);

    const TFeedItem& Item;
    double Price;
    TMarketPlaces Marketplace;
    double Lat, Lon;
    TFirstRegistration FirstRegistration;

    // "carlabel", "manufacturer" + " " + "carlabel", and "address"; made
    // when first asked.
    const QString& CarLabel() const;
    const TFeedText& Title() const;
    const TFeedText& Description() const;

    std::string_view View(int ASlot) const { return Item.View(ASlot); }
    // Set unless the text is "0"; an absent key counts as set.
    bool Flag(int ASlot) const;
    // A whole number, 0 when the text is not one; read once per listing.
    int Number(int ASlot) const;

private:
    mutable std::optional<QString> FCarLabel;
    mutable std::optional<TFeedText> FTitle, FDescription;
    static constexpr int CachedSlots = 64;
    mutable std::array<int, CachedSlots> FNumbers{};
    mutable std::uint64_t FHasNumber = 0;
};

// "beliebig" for a value whose lower-case form is "beliebig", else the value.
QString NormaliseAny(const QString& AValue);

// The mask values of the shared criteria that live in each class's own
// fields.
struct TSerialCommonValues {
    QString Category;  // body types separated by ";"
    QString Country;
    TOfferors Offeror = ofAll;
    TCrashCars CrashCars = ccShow;
    TSearchEntryType BuildClass = seTumbril;  // whose body-type dictionary Category names
    // False: the distance is tested whatever Country holds; true: only for
    // "Deutschland" or no country.
    bool RadiusInGermanyOnly = true;
};

// The criteria every class after the car shares: free text, country,
// radius, seller type, body type, model (the mask's own text, or an
// expression written as REGEXP('...')), first registration, price and
// accident state. The frame tests the marketplace and the make itself,
// each once per listing (TMaskMakes).
class TSerialCriteria {
public:
    TSerialCriteria(const TSearchEntry& AMask, const TSerialCommonValues& AValues,
                    const TISearchesHandling& ASearches);

    bool IsBroken() const { return !FError.isEmpty(); }
    const QString& ErrorString() const { return FError; }
    bool Accepts(const TSerialListing& AListing) const;

private:
    void Check(const TFeedExpression& AExpression);

    QString FError;
    TOfferors FOfferor;
    TCrashCars FCrashCars;
    TNumberBound FCostsFrom, FCostsTo;
    TCodeListTest FCategory;
    TFirstRegistrationBound FYearFrom, FYearTo;
    TCountryTest FCountry;
    TRadiusTest FRadius;
    bool FAnyModel;
    TFeedExpression FModel;
    TTextSearch FTextSearch;
};

// Equipment a mask asks for: each listed key must be a set flag.
class TFlagsTest {
public:
    void Require(bool AMaskFlag, int ASlot);
    bool Accepts(const TSerialListing& AListing) const;

private:
    std::vector<int> FSlots;
};

// The number of axles: "1", "2" and "3" must be the listing's text exactly;
// "beliebig" and no choice test nothing; any other choice asks for more
// than three axles.
class TAxlesTest {
public:
    TAxlesTest() = default;
    TAxlesTest(const QString& AAxes, int ASlot);
    bool Accepts(const TSerialListing& AListing) const;

private:
    enum TKind { kAny, kExact, kMoreThanThree };
    TKind FKind = kAny;
    std::string FAxes;
    int FSlot = -1;
};

// The shared part of the seven parsers.
class TSerialParserBase : public TDataParserBase {
protected:
    TSerialParserBase(TSearchEntryType AType, const TFeedKeySet& AKeys);

    // The keys every class shares; false when the item's date cannot be read.
    bool FillCommon(TDataEntry& AEntry, const TFeedItem& AItem, TMarketPlaces AMarketplace, double AOldPrice,
                    const TSearchQueryAll& AQueryData) const;
    // One pass with the class's claim and fill.
    bool RunSerialPass(const QByteArray& AData, const std::function<bool(const TFeedItem&, TMaskClaim&)>& AClaim,
                       const std::function<std::unique_ptr<TDataEntry>(const TFeedItem&, TMarketPlaces, double)>& AFill,
                       const TSearchQueryAll& AQueryData, bool APriceHistoryEnabled);

    TSearchEntryType FType;
    const TFeedKeySet& FKeys;
};

// A worker's copy of its active masks of one class with their filters.
template <class F>
class TSerialSearchFilters {
public:
    using TMask = typename F::TMask;

    TSerialSearchFilters() = default;
    TSerialSearchFilters(TObjectList<TMask> AMasks, const TISearchesHandling& ASearches)
        : FMasks(std::move(AMasks))
    {
        FFilters.reserve(FMasks.size());
        for (const auto& mask : FMasks) {
            FFilters.emplace_back(*mask, ASearches);
            FMakes.Add(mask->CarLabel);
        }
    }

    int Count() const { return int(FFilters.size()); }
    const F& operator[](int AIndex) const { return FFilters[size_t(AIndex)]; }

    // The last accepting mask in list order, nullptr when none accepts. The
    // walk runs from the end, so it stops at the claim; masks of another
    // make are not asked.
    const TMask* Claimant(const TSerialListing& AListing) const
    {
        thread_local std::vector<int> suiting;  // keeps its room from listing to listing
        FMakes.Suiting(AListing.View(skManufacturer), suiting);
        for (auto i = suiting.rbegin(); i != suiting.rend(); ++i) {
            try {
                if (FFilters[size_t(*i)].Accepts(AListing))
                    return &FFilters[size_t(*i)].Mask();
            } catch (...) {
                // A mask that cannot be evaluated rejects for itself only.
            }
        }
        return nullptr;
    }

private:
    TObjectList<TMask> FMasks;
    std::vector<F> FFilters;
    TMaskMakes FMakes;
};

template <class F, class TEntry>
class TSerialDataParser : public TSerialParserBase {
public:
    using TMask = typename F::TMask;
    using TFilters = TSerialSearchFilters<F>;

    // The filters of a fresh copy of the worker's masks.
    TFilters PrepareSearches(TObjectList<TMask> AMasks) const { return TFilters(std::move(AMasks), FISearchesHnd); }

    // One answer of the class's feed; see TDataParserBase::RunPass.
    bool ParseData(const QByteArray& Data, const TFilters& Searches, const TSearchQueryAll& AQueryData,
                   bool APriceHistoryEnabled)
    {
        return RunSerialPass(
            Data,
            [&](const TFeedItem& AItem, TMaskClaim& AClaim) {
                return ValidWithFilter(AItem, AQueryData.Marketplaces, Searches, AClaim);
            },
            [&](const TFeedItem& AItem, TMarketPlaces AMarketplace, double AOldPrice) {
                return std::unique_ptr<TDataEntry>(FillEntry(AItem, AMarketplace, AOldPrice, AQueryData));
            },
            AQueryData, APriceHistoryEnabled);
    }

    // Whether a mask claims the item: the last accepting one does, and the
    // claim then holds its hit settings. False leaves AClaim alone.
    bool ValidWithFilter(const TFeedItem& AData, const TSEMarketplaces& AMarketplaces, const TFilters& AEntries,
                         TMaskClaim& AClaim) const
    {
        if (AEntries.Count() == 0)
            return false;
        const TSerialListing listing(AData);
        if (!AMarketplaces.Contains(listing.Marketplace))
            return false;
        const TMask* claimant = AEntries.Claimant(listing);
        if (!claimant)
            return false;
        AClaim = TMaskClaim::Of(*claimant);
        return true;
    }

    // The offer of a claimed item; nullptr when its date cannot be read.
    std::unique_ptr<TEntry> FillEntry(const TFeedItem& AItem, TMarketPlaces AMarketplace, double AOldPrice,
                                      const TSearchQueryAll& AQueryData) const
    {
        auto entry = std::make_unique<TEntry>();
        if (!FillCommon(*entry, AItem, AMarketplace, AOldPrice, AQueryData))
            return nullptr;
        FillClass(*entry, AItem);
        return entry;
    }

protected:
    TSerialDataParser(TSearchEntryType AType, const TFeedKeySet& AKeys)
        : TSerialParserBase(AType, AKeys)
    {
    }

    // The class's own keys.
    virtual void FillClass(TEntry& AEntry, const TFeedItem& AItem) const = 0;
};
