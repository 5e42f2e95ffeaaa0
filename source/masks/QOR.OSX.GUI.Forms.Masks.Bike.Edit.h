#pragma once
// The window that changes a stored motorcycle mask: the opener copies the
// mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.Bike.h"
#include "QOR.GUI.Masks.Frame.h"

class TBikeEditMask : public TMaskFrame {
public:
    explicit TBikeEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TBikeSearchEntry& fEntry() { return static_cast<TBikeSearchEntry&>(Entry()); }
};
