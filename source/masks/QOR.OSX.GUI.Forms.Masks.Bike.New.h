#pragma once
// The window of a new motorcycle mask.

#include "QOR.GUI.Masks.Frame.h"

class TBikeNewMask : public TMaskFrame {
public:
    explicit TBikeNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
