#pragma once
// The window of a new van mask.

#include "QOR.GUI.Masks.Frame.h"

class TTruckSmallNewMask : public TMaskFrame {
public:
    explicit TTruckSmallNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
