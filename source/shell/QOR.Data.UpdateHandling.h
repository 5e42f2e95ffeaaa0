#pragma once
// The re-check of one parked offer on its marketplace: its listing page is
// fetched once, and the answer's status, a phrase of the marketplace or the
// page's price tells whether the listing was removed or has a new price.
// Made, run and freed in a task of the parking-place pool.
//
// The check holds the offer by id and class only. It reads the offer and
// writes the result on the main thread, each time finding the row anew:
// a row deleted meanwhile is skipped, never touched.

#include "QOR.Defines.h"
#include "QOR.Parking.MobileBrowserCheck.h"

#include <QString>

#include <memory>

class TDataEntry;

// The parked rows as the checks of parked offers reach them; main thread
// only. The main window implements it over its parking lists.
class TParkedRows {
public:
    virtual ~TParkedRows() = default;
    // The offer of the parked row; nullptr when the row is gone.
    virtual TDataEntry* ParkedOffer(const TParkedRef& ARef) = 0;
    // The row shows its offer's state anew; ACostsChanged marks its price.
    virtual void ParkedRowChanged(const TParkedRef& ARef, bool ACostsChanged) = 0;
    // The hub's alert (1 removed, 2 new price) and the database row.
    virtual void ParkedReport(const TDataEntry& AOffer, int AAlertType) = 0;
    virtual void StoreParked(const TDataEntry& AOffer) = 0;
};

// What one answer means.
struct TRecheckDecision {
    bool Removed = false;
    bool HandOver = false;
    bool ReadPrice = false;
};

class TDataUpdateThread {
public:
    // On a background thread; reads the offer on the main thread.
    TDataUpdateThread(std::weak_ptr<TParkedRows> ARows, const TParkedRef& ARef);
    ~TDataUpdateThread();
    TDataUpdateThread(const TDataUpdateThread&) = delete;
    TDataUpdateThread& operator=(const TDataUpdateThread&) = delete;

    // The check, on the calling thread; the result goes to the main thread.
    void Run();

    // The listing's desktop address (Quoka and Kleinanzeigen).
    static QString DesktopAddress(TMarketPlaces AMarketplace, const QString& AURL);
    static TRecheckDecision Decide(TMarketPlaces AMarketplace, int AStatus, const QString& ABody,
                                   const QString& ALastURL);
    // The price a marketplace's parser reads from the page; 0 when none.
    static double ReadPrice(TMarketPlaces AMarketplace, const QString& ABody);
    // Pause in ms before the request (AutoScout24 and Kleinanzeigen).
    static bool FollowsRedirects(TMarketPlaces AMarketplace);
    static bool Pauses(TMarketPlaces AMarketplace);

    double fOldCosts = 0;
    double fNewCost = 0;
    bool bCostsChanged = false;
    TMarketPlaces fMarketplace = 0;
    bool fIsDeleted = false;
    bool fWasDeleted = false;
    bool fFound = false;
    QString fURL;

private:
    void UpdateList();

    std::weak_ptr<TParkedRows> fRows;
    TParkedRef fRef;
};
