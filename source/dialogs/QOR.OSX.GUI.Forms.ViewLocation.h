#pragma once
// Where the offer stands, on the map service's place page.

#include "QOR.OSX.GUI.Forms.WebTool.h"

class TViewLocation : public TWebToolWindow {
public:
    explicit TViewLocation(QWidget* AParent = nullptr);
    void DoInit() override;

    TLocationEntry fLocation;
};
