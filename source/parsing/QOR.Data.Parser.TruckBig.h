#pragma once
// The truck feed parser: the van's criteria with the truck's dictionaries
// and the number of axles, and the truck offer's fill.

#include "QOR.Data.Parser.TruckSmall.h"
#include "QOR.Defines.Data.TruckBig.h"
#include "QOR.Defines.Searches.TruckBig.h"

// The truck's own keys.
enum TTruckBigKey {
    tbAxes = TruckKeyCount, tbDrivingCab, tbHasEBS, tbHasHydraulics, tbHasIntarder, tbHasCompressor,
    tbHasRetarder,
    tbKeyCount
};

const TFeedKeySet& TTruckBigFeedKeys();

using TTruckBigSearchFilter = TTruckSearchFilter<TTruckBigSearchEntry, seTruckBig, tbAxes>;

class TTruckBigDataParser : public TSerialDataParser<TTruckBigSearchFilter, TTruckBigDataEntry> {
public:
    TTruckBigDataParser();

protected:
    void FillClass(TTruckBigDataEntry& AEntry, const TFeedItem& AItem) const override;
};

using TTruckBigSearchFilters = TTruckBigDataParser::TFilters;
