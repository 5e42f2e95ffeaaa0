#pragma once
// Recording stand-ins for the main window and its lists, and a service
// factory that notes the order in which the hub makes its services.

#include "QOR.Defines.Data.Base.h"
#include "QOR.Hub.Parts.h"
#include "QOR.Hub.View.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace hubtest {

class TFakeList : public THubList {
public:
    std::vector<std::unique_ptr<TDataEntry>> Rows;  // last row last
    QStringList Redrawn;
    QStringList Requested;  // "IntID URL"
    int CacheSize = -1;
    int PictureLimit = -1;
    int ClearedAll = 0;
    int ClearedNonVisible = 0;

    TDataEntry& Add(const QString& AIntID, const QString& APicURL = QString());

    int RowCount() const override { return int(Rows.size()); }
    TDataEntry* FindOffer(const QString& AIntID) override;
    std::vector<TDataEntry*> OffersLastFirst() override;
    void UpdatePicture(const QString& AIntID) override { Redrawn << AIntID; }
    void RequestPicture(const QString& AIntID, const QString& AURL) override { Requested << AIntID + " " + AURL; }
    void ClearCache(bool AOnlyNonVisible) override { ++(AOnlyNonVisible ? ClearedNonVisible : ClearedAll); }
    void SetCacheSize(int ARows) override { CacheSize = ARows; }
    void SetVehiclePictureCacheLimit(int APictures) override { PictureLimit = APictures; }
    void AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) override
    {
        ++Insertions;
        for (auto& entry : AEntries)
            Rows.push_back(std::move(entry));
    }
    int Insertions = 0;
};

class TFakeView : public THubView {
public:
    std::array<TFakeList, 8> Cars, Parking, Masks;
    TFakeList Parallel;
    THubPage Page = hpOverview;

    THubList* CarsList(TSearchEntryType AType) override { return &Cars.at(AType); }
    THubList* ParkingList(TSearchEntryType AType) override { return &Parking.at(AType); }
    THubList* MasksList(TSearchEntryType AType) override { return &Masks.at(AType); }
    THubList* ParallelList() override { return &Parallel; }
    THubPage CurrentPage() const override { return Page; }
    void DoInitCreate(const QString& AUsername, const QString&) override { Started << AUsername; }
    void CloseMainWindow() override { ++Closed; }

    QStringList Started;
    int Closed = 0;
};

// Notes every step; OnStep runs at each with its name.
class TRecordingParts : public THubParts {
public:
    QStringList* Steps = nullptr;
    std::function<void(const QString& AName)> OnStep;
    std::function<std::unique_ptr<THubLocationSensor>()> MakeSensor;

    void Created(const char* AName) override
    {
        if (Steps)
            *Steps << QString::fromLatin1(AName);
        if (OnStep)
            OnStep(QString::fromLatin1(AName));
    }
    std::unique_ptr<THubLocationSensor> LocationSensor() override
    {
        return MakeSensor ? MakeSensor() : THubParts::LocationSensor();
    }
};

}  // namespace hubtest
