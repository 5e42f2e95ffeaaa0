#pragma once
// What the parking place's watch needs of the hub: the worker pool its
// checks run in, the store of the parked offers and the reports of what a
// check found. TDMMain implements it; tests may fake it.

#include "QOR.Hub.View.h"

class TDataEntry;
class TDBHandling;
class THubPictures;
class TQORBGWorker;
struct TUserData;

class THubParkingWatch {
public:
    virtual ~THubParkingWatch() = default;

    // Each nullptr once the hub was released.
    virtual TQORBGWorker* BackgroundWorker() const = 0;
    virtual TDBHandling* DBHandling() const = 0;
    virtual THubPictures* Pictures() const = 0;
    // The logged-in dealer (the checks report under his name).
    virtual const TUserData& UserData() const = 0;

    // A parked offer was found deleted (1) or with a new price (2).
    virtual void UMPARKING_ENTRY_UPDATE(const TDataEntry& AEntry, int AAlertType) = 0;
    virtual void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                           double AFontSize) = 0;
};
