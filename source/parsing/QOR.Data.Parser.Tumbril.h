#pragma once
// The towed-trailer feed parser: its feed keys, its mask filter and its
// offer's fill, on the serial frame.

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.Tumbril.h"
#include "QOR.Defines.Searches.Tumbril.h"

// The towed trailer's own keys, after the shared ones.
enum TTumbrilKey {
    tuAxes = SerialKeyCount, tuOverallWeight, tuHasEBS, tuHasCrane, tuHasLiftgate, tuHasSuspension,
    tuHasDiscBrake,
    tuKeyCount
};

const TFeedKeySet& TTumbrilFeedKeys();

class TTumbrilSearchFilter {
public:
    using TMask = TTumbrilSearchEntry;

    TTumbrilSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches);

    const TMask& Mask() const { return *FMask; }
    bool IsBroken() const { return FCommon.IsBroken(); }
    bool Accepts(const TSerialListing& AListing) const;

private:
    const TMask* FMask;
    TSerialCriteria FCommon;
    TAxlesTest FAxes;
    TNumberBound FWeightFrom, FWeightTo;
    TFlagsTest FEquipment;
};

class TTumbrilDataParser : public TSerialDataParser<TTumbrilSearchFilter, TTumbrilDataEntry> {
public:
    TTumbrilDataParser();

protected:
    void FillClass(TTumbrilDataEntry& AEntry, const TFeedItem& AItem) const override;
};

using TTumbrilSearchFilters = TTumbrilDataParser::TFilters;
