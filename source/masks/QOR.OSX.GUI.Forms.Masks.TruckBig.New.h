#pragma once
// The window of a new truck mask.

#include "QOR.GUI.Masks.Frame.h"

class TTruckBigNewMask : public TMaskFrame {
public:
    explicit TTruckBigNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
