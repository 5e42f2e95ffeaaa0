#pragma once
// The window of a new tractor-unit mask.

#include "QOR.GUI.Masks.Frame.h"

class TTractorNewMask : public TMaskFrame {
public:
    explicit TTractorNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
