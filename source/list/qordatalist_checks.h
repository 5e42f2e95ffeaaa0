#pragma once
// The check entries of an offer row by vehicle class, in drawing order.

#include "QOR.Defines.Data.Base.h"
#include "QOR.GUI.Translation.h"
#include "defines_qorcheck_fmx.h"

#include <vector>

// Passenger cars get entries in dmCars and dmParallel, the other classes in
// dmCars only; masks and partner offers get none.
std::vector<TCheckEntry> BuildCheckEntries(const TDataEntry& AEntry, TDataMode ADataMode,
                                           const TQORDataListLanguage& ATexts);
