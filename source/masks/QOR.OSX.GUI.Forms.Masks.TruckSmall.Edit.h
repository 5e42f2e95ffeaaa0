#pragma once
// The window that changes a stored van mask: the opener copies the
// mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.GUI.Masks.Frame.h"

class TTruckSmallEditMask : public TMaskFrame {
public:
    explicit TTruckSmallEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TTruckSmallSearchEntry& fEntry() { return static_cast<TTruckSmallSearchEntry&>(Entry()); }
};
