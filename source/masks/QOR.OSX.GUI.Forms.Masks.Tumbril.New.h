#pragma once
// The window of a new towed-trailer mask.

#include "QOR.GUI.Masks.Frame.h"

class TTumbrilNewMask : public TMaskFrame {
public:
    explicit TTumbrilNewMask(const TMaskContext& AContext, QWidget* AParent = nullptr);
};
