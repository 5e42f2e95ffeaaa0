#pragma once
// The window of a new semi-trailer mask.

#include "QOR.GUI.Masks.Frame.h"

class TTrailerNewMask : public TMaskFrame {
public:
    explicit TTrailerNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
