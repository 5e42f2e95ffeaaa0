#pragma once
// What the main window's pages' commands need of the hub: the services
// they store through and the offer reactions they start. TDMMain
// implements it; tests may fake it.

#include "QOR.Hub.View.h"

class TDataEntry;
class TDataHandlingAll;
class TDBHandling;
class TKFZSearchEntry;
class TProperties;
class TQORFileCache;
class TTranslationHandling;
struct TWaitForCall;

class THubCommands {
public:
    virtual ~THubCommands() = default;

    // Rows of all eight parking lists.
    virtual int GetCurrentParkingCount() const = 0;

    // The services; each nullptr once the hub was released.
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual TDBHandling* DBHandling() const = 0;
    virtual TQORFileCache* FileCache() const = 0;
    virtual TDataHandlingAll* DataHandling() const = 0;
    virtual const TProperties& CurrentProperties() const = 0;

    // The offer's listing page in the browser; the seller's call.
    virtual void ShowCarDetails(const TDataEntry& AEntry) = 0;
    virtual void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) = 0;
    // The offer whose number the listing page in the browser is to deliver.
    virtual TWaitForCall& WaitingCall() = 0;
    // The stock search's last mask.
    virtual TKFZSearchEntry& LastParallelSearch() = 0;
    // The lists' row caches (see TDMMain::ClearCaches).
    virtual void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) = 0;
};
