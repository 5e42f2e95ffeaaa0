#pragma once
// The window that changes a stored truck mask: the opener copies the
// mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.GUI.Masks.Frame.h"

class TTruckBigEditMask : public TMaskFrame {
public:
    explicit TTruckBigEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TTruckBigSearchEntry& fEntry() { return static_cast<TTruckBigSearchEntry&>(Entry()); }
};
