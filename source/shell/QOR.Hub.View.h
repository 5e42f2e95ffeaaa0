#pragma once
// What the hub needs of the windows. The hub lives below the windows, so it
// declares these small interfaces and the main window implements them over
// its lists; tests record them. Everything here is called on the main
// thread only.

#include "QOR.Defines.h"

#include <QString>

#include <memory>
#include <vector>

class TDataEntry;

// One result list (offers, parked offers, masks or one-off search results).
class THubList {
public:
    virtual ~THubList() = default;

    virtual int RowCount() const = 0;
    // The offer of the row whose offer id is AIntID, searched from the last
    // row; nullptr when there is none (the row was removed meanwhile).
    virtual TDataEntry* FindOffer(const QString& AIntID) = 0;
    // The offers of all rows, the last row first.
    virtual std::vector<TDataEntry*> OffersLastFirst() = 0;
    // The picture of the row's offer changed: draw it again.
    virtual void UpdatePicture(const QString& AIntID) = 0;
    // The list's own picture request for a row (it leads back to the hub's
    // DoImageDownload with the list's target).
    virtual void RequestPicture(const QString& AIntID, const QString& AURL) = 0;
    // Drops the cached row images; AOnlyNonVisible keeps those in sight.
    virtual void ClearCache(bool AOnlyNonVisible) = 0;
    virtual void SetCacheSize(int ARows) = 0;
    virtual void SetVehiclePictureCacheLimit(int APictures) = 0;
    // Takes the new offers of one feed answer in one insertion, each on top
    // of the one before; the list owns them from then on.
    virtual void AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) = 0;
};

// The pages of the main window that the hub tells apart.
enum THubPage : std::uint8_t { hpOverview, hpVehicles, hpParkingPlace, hpSearchMasks, hpParallelSearch, hpOther };

// The main window as the hub sees it; every list may be nullptr.
class THubView {
public:
    virtual ~THubView() = default;

    virtual THubList* CarsList(TSearchEntryType AType) = 0;
    virtual THubList* ParkingList(TSearchEntryType AType) = 0;
    virtual THubList* MasksList(TSearchEntryType AType) = 0;
    virtual THubList* ParallelList() = 0;
    virtual THubPage CurrentPage() const = 0;

    // The start after a successful login.
    virtual void DoInitCreate(const QString& AUsername, const QString& APassword) = 0;
    // Closes the main window; with the hub's ForcedClose set it asks nothing.
    virtual void CloseMainWindow() = 0;
};
