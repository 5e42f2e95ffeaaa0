#pragma once
// The window that changes a stored tractor-unit mask: the opener copies the
// mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.GUI.Masks.Frame.h"

class TTractorEditMask : public TMaskFrame {
public:
    explicit TTractorEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TTractorSearchEntry& fEntry() { return static_cast<TTractorSearchEntry&>(Entry()); }
};
