#pragma once
// What the offers' commands need of the hub besides its context: the
// reactions they start on an offer. The offer pages, the window's answers
// to them and the browser (the seller's call from a listing page) hold it.
// TDMMain implements it; tests may fake it.

class TDataEntry;
class TQORFileCache;
struct TWaitForCall;

class THubCommands {
public:
    virtual ~THubCommands() = default;

    // Rows of all eight parking lists.
    virtual int GetCurrentParkingCount() const = 0;
    // The parked offers' pictures; nullptr once the hub was released.
    virtual TQORFileCache* FileCache() const = 0;

    // The offer's listing page in the browser; the seller's call.
    virtual void ShowCarDetails(const TDataEntry& AEntry) = 0;
    virtual void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) = 0;
    // The offer whose number the listing page in the browser is to deliver.
    virtual TWaitForCall& WaitingCall() = 0;
};
