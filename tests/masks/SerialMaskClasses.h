#pragma once
// The van, caravan and motorcycle mask windows as the tests drive them:
// the windows, how a user fills each class's controls, and the mask that
// this filling must store.

#include "MaskTestSupport.h"
#include "QOR.OSX.GUI.Forms.Masks.Bike.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Bike.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Camper.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Camper.New.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.New.h"

#include <memory>

namespace masktest {

// Fills the controls every class shares with the values of the mask
// CommonExpected describes.
void FillCommon(TMaskFrame& AWindow, const QString& AMake);

// The shared values as FillCommon stores them.
template <class T>
void CommonExpected(T& AEntry, const QString& AMake)
{
    AEntry.SetName(QStringLiteral("Rundreise"));
    AEntry.CarLabel = AMake;
    AEntry.Model = QStringLiteral("Reisemobil 2");
    AEntry.ConstructionYearFrom = QStringLiteral("03/2012");
    AEntry.ConstructionYearTo = QStringLiteral("11/2020");
    AEntry.KilometerFrom = QStringLiteral("5000");
    AEntry.KilometerTo = QStringLiteral("150000");
    AEntry.PowerFrom = QStringLiteral("74 kW (101 PS)");
    AEntry.PowerTo = QStringLiteral("150 kW (204 PS)");
    AEntry.CostsFrom = QStringLiteral("2000");
    AEntry.CostsTo = QStringLiteral("17500");
    AEntry.IsMwSt = AEntry.IsVB = true;
    AEntry.Offeror = ofPrivate;
    AEntry.CrashCars = ccOnlyShow;
    AEntry.TextSearch = QStringLiteral("scheckheft");
    AEntry.Country = QStringLiteral("Österreich;Polen");
    AEntry.PostalRadius = QStringLiteral("100 km");
    AEntry.PostalCode = QStringLiteral("36037");
    AEntry.HighlightVehicles = true;
    AEntry.HighlightColor = 0xAAFE0404;
    AEntry.DoDirectCall = AEntry.DoEmailNotify = AEntry.DoAppNotify = true;
    AEntry.IsActive = true;
}

struct TVanWindows {
    using Entry = TTruckSmallSearchEntry;
    using New = TTruckSmallNewMask;
    using Edit = TTruckSmallEditMask;
    static constexpr TSearchEntryType Type = seTruckSmall;
    static QString Label() { return QStringLiteral("TruckSmall"); }
    static QString Make() { return QStringLiteral("VW"); }
    static void Fill(TMaskFrame& AWindow);
    static void Expected(Entry& AEntry);
};

struct TCaravanWindows {
    using Entry = TCamperSearchEntry;
    using New = TCamperNewMask;
    using Edit = TCamperEditMask;
    static constexpr TSearchEntryType Type = seCamper;
    static QString Label() { return QStringLiteral("Camper"); }
    static QString Make() { return QStringLiteral("Knaus"); }
    static void Fill(TMaskFrame& AWindow);
    static void Expected(Entry& AEntry);
};

struct TBikeWindows {
    using Entry = TBikeSearchEntry;
    using New = TBikeNewMask;
    using Edit = TBikeEditMask;
    static constexpr TSearchEntryType Type = seBike;
    static QString Label() { return QStringLiteral("Bike"); }
    static QString Make() { return QStringLiteral("Honda"); }
    static void Fill(TMaskFrame& AWindow);
    static void Expected(Entry& AEntry);
};

// The windows of one class, chosen at run time.
struct TSerialWindows {
    TSearchEntryType Type;
    QString Label;
    std::unique_ptr<TMaskFrame> (*New)(const TMaskContext&);
    std::unique_ptr<TMaskFrame> (*Edit)(const TMaskContext&);
};
const std::vector<TSerialWindows>& SerialWindows();

// The stored masks of class T named AName.
template <class T>
std::vector<std::unique_ptr<T>> StoredNamed(TDBHandling& ADB, const QString& AName)
{
    TObjectList<T> all;
    ADB.GetSearchEntries(all, false);
    std::vector<std::unique_ptr<T>> named;
    for (auto& e : all)
        if (e->Name() == AName)
            named.push_back(std::move(e));
    return named;
}

// Whether two masks of class T hold the same criteria and name.
template <class T>
bool SameMask(const T& A, const T& B)
{
    return static_cast<const TSearchEntryData&>(A) == static_cast<const TSearchEntryData&>(B)
        && static_cast<const typename T::TFields&>(A) == static_cast<const typename T::TFields&>(B)
        && A.Name() == B.Name();
}

}  // namespace masktest
