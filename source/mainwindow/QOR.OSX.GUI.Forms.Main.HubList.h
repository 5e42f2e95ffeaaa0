/*
 * Declares the adapter that lets the hub drive a list widget through the THubList interface
 * without knowing the widget's class. The list type is fixed at construction and goes along with
 * every picture request, so the receiver can tell which list asked.
 */
#pragma once
// One result list of the main window as the hub sees it.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"

#include <functional>

class TQORDataList;

class TMainHubList : public THubList {
public:
    // ARequestPicture asks the hub for a row's picture.
    using TPictureRequest = std::function<void(TQORDataListType, const QString& AIntID, const QString& AURL)>;

    TMainHubList(TQORDataList& AList, TQORDataListType AType, TPictureRequest ARequestPicture);

    TQORDataList& List() const { return FList; }
    TQORDataListType ListType() const { return FType; }

    int RowCount() const override;
    std::vector<TDataEntry*> OffersLastFirst() override;
    std::vector<TDataEntry*> OffersOfID(const QString& AIntID) override;
    void UpdatePicture(const QString& AIntID) override;
    void RequestPicture(const QString& AIntID, const QString& AURL) override;
    void ClearCache(bool AOnlyNonVisible) override;
    void SetCacheSize(int ARows) override;
    void SetVehiclePictureCacheLimit(int APictures) override;
    std::vector<TDataEntry*> AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) override;
    void ClearAll() override;
    void UpdatePriceRanking(int ARankedID, const QString& APrice) override;

private:
    // Held by reference and not owned: the widget must outlive this object.
    TQORDataList& FList;
    TQORDataListType FType;
    // May be empty; RequestPicture then does nothing.
    TPictureRequest FRequestPicture;
};
