#pragma once
// What the parking place's watch needs of the hub besides its context
// (the worker pool its checks run in, the store of the parked offers):
// the reports of what a check found. TDMMain implements it; tests may
// fake it.

class TDataEntry;

class THubParkingWatch {
public:
    virtual ~THubParkingWatch() = default;

    // A parked offer was found deleted (1) or with a new price (2).
    virtual void UMPARKING_ENTRY_UPDATE(const TDataEntry& AEntry, int AAlertType) = 0;
};
