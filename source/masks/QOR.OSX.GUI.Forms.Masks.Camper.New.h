#pragma once
// The window of a new caravan mask.

#include "QOR.GUI.Masks.Frame.h"

class TCamperNewMask : public TMaskFrame {
public:
    explicit TCamperNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
