#pragma once
// The window that changes a stored towed-trailer mask: the opener copies the mask
// into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.Tumbril.h"
#include "QOR.GUI.Masks.Frame.h"

class TTumbrilEditMask : public TMaskFrame {
public:
    explicit TTumbrilEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TTumbrilSearchEntry& fEntry() { return static_cast<TTumbrilSearchEntry&>(Entry()); }
};
