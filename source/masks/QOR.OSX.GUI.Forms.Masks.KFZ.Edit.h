#pragma once
// The window that changes a stored passenger-car mask: the opener copies
// the mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.Masks.Frame.h"

class TKFZEditMask : public TMaskFrame {
public:
    explicit TKFZEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TKFZSearchEntry& fEntry() { return static_cast<TKFZSearchEntry&>(Entry()); }
};
