/*
 * Sets up two vehicle counts per type at 0, changes them and totals them, capping results at
 * INT32_MAX.
 */
#include "QOR.OSX.Data.VehicleCounterMenu.h"

#include <algorithm>

TVehicleCounterMenu::TVehicleCounterMenu()
{
    for (int type = sePKW; type <= seBike; ++type) {
        VehiclesCount.insert(TSearchEntryType(type), 0);
        ParkingPlaceCount.insert(TSearchEntryType(type), 0);
    }
}

void TVehicleCounterMenu::Add(QMap<TSearchEntryType, qint32>& ACounts, TSearchEntryType AType, int AValue)
{
    // A type without an entry is ignored. Adding -5 to 2 gives 0.
    auto count = ACounts.find(AType);
    if (count != ACounts.end())
        *count = qint32(std::clamp<qint64>(qint64(*count) + AValue, 0, INT32_MAX));
}

int TVehicleCounterMenu::Sum(const QMap<TSearchEntryType, qint32>& ACounts)
{
    qint64 sum = 0;
    for (qint32 count : ACounts)
        sum += count;
    return int(std::min<qint64>(sum, INT32_MAX));
}
