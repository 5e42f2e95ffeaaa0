#pragma once
// Shared by the tests whose masks, saved in their windows, are searched:
// the stand-in's feed, an engine with short waits, and the hits each mask
// receives.

#include "EngineTestSupport.h"
#include "MaskTestSupport.h"

namespace masktest {

// The centre of the masks' radius (Fulda); 500 km around it cover the
// stand-in's places.
class TFuldaLookup : public TGeoLookup {
public:
    bool GetLatLonFromPLZ(const QString& APostalcode, double& ALat, double& ALon) override;
};

// A stand-in feeding at ARates (per class, see FeedArguments), and an
// engine searching the classes of AMode in the data home it serves.
class TMaskSearch {
public:
    TMaskSearch(int ASeed, const QString& ARates, TStopMode AMode);

    qortest::TStandIn StandIn;
    enginetest::TEngineHome Home;
    TTranslationHandling Translation;
    TFuldaLookup Geo;
    enginetest::TRecordingReceiver Receiver;
    enginetest::TEngine Engine;

    TMaskContext Context() { return {Home.DB.get(), &Translation, false}; }
    // What the main window does with a saved mask: the engine re-reads the
    // active masks of the class whose list changed (-1: the list AShown).
    void ReloadOnSave(TMaskFrame& AWindow, TSearchEntryType AShown);
    // Waits until the worker of AType has ended the cycle it has under way:
    // the cycles after it search with the masks as they are now.
    bool FinishCycleUnderWay(TSearchEntryType AType);
    // The hits of the mask AID of class AType so far.
    QList<enginetest::TEvent::TOffer> Hits(TSearchEntryType AType, int AID) const;
};

}  // namespace masktest
