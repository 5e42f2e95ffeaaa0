#pragma once
// The route from the dealer's address to the offer, on the map service's
// directions page.

#include "QOR.OSX.GUI.Forms.WebTool.h"

class TRouteFinder : public TWebToolWindow {
public:
    explicit TRouteFinder(QWidget* AParent = nullptr);
    void DoInit() override;

    TRouteEntry fRoute;
};
