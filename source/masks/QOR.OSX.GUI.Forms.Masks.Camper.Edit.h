#pragma once
// The window that changes a stored caravan mask: the opener copies the
// mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.Camper.h"
#include "QOR.GUI.Masks.Frame.h"

class TCamperEditMask : public TMaskFrame {
public:
    explicit TCamperEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TCamperSearchEntry& fEntry() { return static_cast<TCamperSearchEntry&>(Entry()); }
};
