#pragma once
// The window of a new passenger-car mask.

#include "QOR.GUI.Masks.Frame.h"

class TKFZNewMask : public TMaskFrame {
public:
    explicit TKFZNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
