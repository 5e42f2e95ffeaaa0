#pragma once
// How many new results per vehicle class the user has not looked at yet, and
// the same for parked offers; the side menu shows them as badges. The hub
// owns the one instance for the run; main thread only.

#include "QOR.Defines.h"
#include "QOR.Hub.Parts.h"

#include <QMap>

class TVehicleCounterMenu : public THubPart {
public:
    TVehicleCounterMenu();

    // Callers read and set single counters directly.
    QMap<TSearchEntryType, qint32> VehiclesCount;
    QMap<TSearchEntryType, qint32> ParkingPlaceCount;

    // A class that is no key (the partner service) is ignored; a decrease
    // stops at 0.
    void IncV(TSearchEntryType AType, int AValue) { Add(VehiclesCount, AType, AValue); }
    void IncP(TSearchEntryType AType, int AValue) { Add(ParkingPlaceCount, AType, AValue); }
    void DecV(TSearchEntryType AType, int AValue) { Add(VehiclesCount, AType, -AValue); }
    void DecP(TSearchEntryType AType, int AValue) { Add(ParkingPlaceCount, AType, -AValue); }

    int VehiclesCountAll() const { return Sum(VehiclesCount); }
    int ParkingPlaceCountAll() const { return Sum(ParkingPlaceCount); }

private:
    static void Add(QMap<TSearchEntryType, qint32>& ACounts, TSearchEntryType AType, int AValue);
    static int Sum(const QMap<TSearchEntryType, qint32>& ACounts);
};
