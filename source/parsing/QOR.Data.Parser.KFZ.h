#pragma once
// The passenger-car feed parser: the car's feed keys, the car mask filter
// (compiled once per mask when the worker takes its copy of the masks), the
// parallel claim over the masks and the car offer's fill.

#include "QOR.Data.Parser.Criteria.h"
#include "QOR.Data.Parser.Loop.h"
#include "QOR.Data.Parser.TextSearch.h"
#include "QOR.Data.Parser.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Searches.KFZ.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The keys of a car item, at their slots in TKFZFeedKeys().
enum TKFZKey {
    kfzId, kfzIntId, kfzPlatform, kfzDate, kfzUrl, kfzPicUrl, kfzAddress, kfzPostalCode, kfzCity,
    kfzTelephone1, kfzTelephone2, kfzTelephone3, kfzFax, kfzPrice, kfzCarLabel, kfzFuel, kfzBuild,
    kfzOfferor, kfzKilometer, kfzConstructionYear, kfzPower, kfzColor, kfzGear, kfzUsageState, kfzDoors,
    kfzCubicCapacity, kfzGeneralInspection, kfzEmissionClass, kfzPreviousOwners, kfzIsVat, kfzCType,
    kfzHasABS, kfzHasESP, kfzHasNavigation, kfzHasElectricWindowLift, kfzHasAirCondition,
    kfzHasAluminiumWheels, kfzHasSunroof, kfzHasXenon, kfzHasLeather, kfzHasAllWheel, kfzHasEPC,
    kfzHasSportPackage, kfzLat, kfzLon, kfzHasChanged, kfzManufacturer, kfzCountryCode, kfzIsHA,
    kfzIsMetallic, kfzHasHitch,
    kfzKeyCount
};

const TFeedKeySet& TKFZFeedKeys();

// Runs a making function once, also when several threads ask at once. As
// std::call_once, without its system call after each first run, which a
// pass of 1,000 listings with three lazy texts each pays thousands of times.
class TMadeOnce {
public:
    template <class TMake>
    void Call(TMake&& AMake)
    {
        if (FMade.load(std::memory_order_acquire))
            return;
        std::lock_guard lock(FLock);
        if (FMade.load(std::memory_order_relaxed))
            return;
        AMake();
        FMade.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> FMade{false};
    std::mutex FLock;
};

// What the car filter reads of one listing, worked out once per listing;
// the texts only few masks look at are made when first asked, also by
// several threads of the mask loop at once.
struct TKFZListing {
    explicit TKFZListing(const TFeedItem& AItem);

    const TFeedItem& Item;
    double Price;
    int Power, Kilometer, EmissionClass, CType;
    int Platform;  // as the feed gives it, -1 when no number
    TMarketPlaces Marketplace;
    double Lat, Lon;
    TFirstRegistration FirstRegistration;

    std::string_view View(TKFZKey AKey) const { return Item.View(AKey); }
    bool Flag(TKFZKey AKey) const;
    const QString& CarLabel() const;
    const TFeedText& Title() const;  // "manufacturer" + " " + "carlabel"
    const TFeedText& Description() const;

private:
    mutable TMadeOnce FCarLabelOnce, FTitleOnce, FDescriptionOnce;
    mutable QString FCarLabel;
    mutable std::optional<TFeedText> FTitle, FDescription;
};

// One car mask, read once: its values turned into codes, numbers and
// compiled expressions. A mask whose expressions or conditions cannot be
// used accepts nothing. The make is tested before, by the masks together
// (TKFZSearchFilters::Suiting).
class TKFZSearchFilter {
public:
    TKFZSearchFilter(const TKFZSearchEntry& AMask, const TISearchesHandling& ASearches);

    const TKFZSearchEntry& Mask() const { return *FMask; }
    bool IsBroken() const { return !FError.isEmpty(); }
    const QString& ErrorString() const { return FError; }

    bool Accepts(const TKFZListing& AListing) const;

private:
    // A model's expression; plain names have one for marketplace 1, where a
    // class word may stand between make and model, and one for the rest.
    struct TModelPattern {
        TFeedExpression Marketplace1;
        TFeedExpression Others;
    };

    void ReadModels(const TISearchesHandling& ASearches);
    void Check(const TFeedExpression& AExpression);
    bool AcceptsModel(const TKFZListing& AListing) const;

    // What rejects most listings comes first and lies close together: the
    // loop reads it for every mask of every listing.
    const TKFZSearchEntry* FMask;
    bool FAnyModel;
    bool FAnyGear;
    TOfferors FOfferor;
    TCrashCars FCrashCars;
    int FClimate = 0;
    TNumberBound FCostsFrom, FCostsTo, FPowerFrom, FPowerTo, FKilometerFrom, FKilometerTo, FEmissionClass;
    TFirstRegistrationBound FYearFrom, FYearTo;
    QString FError;
    TTextSearch FTextSearch;
    TCountryTest FCountry;
    TRadiusTest FRadius;
    std::vector<TModelPattern> FModels;
    TCodeListTest FBuild, FColor, FFuel;
    std::string FGear;
    std::vector<TKFZKey> FEquipment;
};

// A worker's copy of its active car masks with their filters.
class TKFZSearchFilters {
public:
    TKFZSearchFilters() = default;
    TKFZSearchFilters(TObjectList<TKFZSearchEntry> AMasks, const TISearchesHandling& ASearches);

    int Count() const { return int(FFilters.size()); }
    const TKFZSearchFilter& operator[](int AIndex) const { return FFilters[size_t(AIndex)]; }

    // The masks, in list order, whose make suits the listing's.
    void Suiting(const TKFZListing& AListing, std::vector<int>& AMasks) const;

private:
    TObjectList<TKFZSearchEntry> FMasks;
    std::vector<TKFZSearchFilter> FFilters;
    TMaskMakes FMakes;
};

class TKFZDataParser : public TDataParserBase {
public:
    // AHelpers: helper threads of the mask loop (see TMaskLoop).
    explicit TKFZDataParser(int AHelpers = -1);

    // The filters of a fresh copy of the worker's masks.
    TKFZSearchFilters PrepareSearches(TObjectList<TKFZSearchEntry> AMasks) const;

    // One answer of the car feed; see TDataParserBase::RunPass.
    bool ParseData(const QByteArray& Data, const TKFZSearchFilters& Searches, const TSearchQueryAll& AQueryData,
                   bool APriceHistoryEnabled);

    // Whether a mask claims the item: the lowest accepting mask does, and
    // the claim then holds its hit settings. False leaves AClaim alone.
    bool ValidWithFilter(const TFeedItem& AData, const TSEMarketplaces& AMarketplaces,
                         const TKFZSearchFilters& AEntries, TMaskClaim& AClaim);

    // The car offer of a claimed item; nullptr when its date cannot be read.
    std::unique_ptr<TKFZDataEntry> FillEntry(const TFeedItem& AItem, TMarketPlaces AMarketplace, double AOldPrice,
                                             const TSearchQueryAll& AQueryData) const;

private:
    TMaskLoop FLoop;
    std::vector<int> FSuiting;  // the masks a listing's make suits
};
