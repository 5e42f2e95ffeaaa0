#pragma once
// The tool windows the offers' commands open as sheets over the main
// window; those not built yet stay with the defaults, which say so.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

class TMain;
class TDMMain;

class TMainSideWindows : public TSideWindows {
public:
    TMainSideWindows(TMain& AMain, TDMMain& AHub) : FMain(AMain), FHub(AHub) {}

    // The report works on its own copy of the offer.
    bool ShowPurchaseConfirmation(const TDataEntry& AEntry) override;

private:
    TMain& FMain;
    TDMMain& FHub;
};
