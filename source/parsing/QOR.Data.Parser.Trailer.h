#pragma once
// The semi-trailer feed parser: its feed keys, mask filter and offer fill on
// the frame of the classes after the car.

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.Trailer.h"
#include "QOR.Defines.Searches.Trailer.h"

// The semi-trailer's own keys, after the shared ones.
enum TTrailerKey {
    trlAxes = SerialKeyCount, trlOverallWeight, trlCargo, trlHasEBS, trlHasSuspension, trlHasDiscBrake
};

const TFeedKeySet& TTrailerFeedKeys();

// One semi-trailer mask, read once: gross weight, VAT and ABS besides the
// shared criteria.
class TTrailerSearchFilter {
public:
    using TMask = TTrailerSearchEntry;

    TTrailerSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches);
    const TMask& Mask() const { return *FMask; }
    bool Accepts(const TSerialListing& AListing) const;

private:
    const TMask* FMask;
    TSerialCriteria FCommon;
    TNumberBound FWeightFrom, FWeightTo;
    TFlagsTest FFlags;
};

class TTrailerDataParser : public TSerialDataParser<TTrailerSearchFilter, TTrailerDataEntry> {
public:
    TTrailerDataParser();

protected:
    void FillClass(TTrailerDataEntry& AEntry, const TFeedItem& AItem) const override;
};
