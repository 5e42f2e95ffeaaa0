#pragma once
// The mask window of each vehicle class as a table for the frame, and the
// store and compile steps that the tables share.

#include "QOR.Database.Base.h"
#include "QOR.GUI.Masks.Frame.h"

// AddSearchEntry or UpdateSearchEntry for masks of class T.
template <class T>
bool StoreAs(TDBHandling& ADB, const TSearchEntry& AEntry, bool AUpdate)
{
    const T& entry = static_cast<const T&>(AEntry);
    return AUpdate ? ADB.UpdateSearchEntry(entry) : ADB.AddSearchEntry(entry);
}

// The countries of the mask windows, "Beliebig" first.
const QStringList& MaskCountries();

const TMaskClass& KFZMaskClass();
const TMaskClass& TruckSmallMaskClass();
const TMaskClass& CamperMaskClass();
const TMaskClass& BikeMaskClass();
const TMaskClass& TruckBigMaskClass();
const TMaskClass& TractorMaskClass();
const TMaskClass& TumbrilMaskClass();
const TMaskClass& TrailerMaskClass();
// The stock search's definition page.
const TMaskClass& KFZParallelMaskClass();
