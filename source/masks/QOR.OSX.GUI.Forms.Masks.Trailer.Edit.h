#pragma once
// The window that changes a stored semi-trailer mask: the opener copies
// the mask into fEntry() before DoInit; saving rewrites the same row.

#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.GUI.Masks.Frame.h"

class TTrailerEditMask : public TMaskFrame {
public:
    explicit TTrailerEditMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
    TTrailerSearchEntry& fEntry() { return static_cast<TTrailerSearchEntry&>(Entry()); }
};
