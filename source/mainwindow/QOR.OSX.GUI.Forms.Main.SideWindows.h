#pragma once
// The tool windows the offers' commands open as sheets over the main
// window: map place, route, rail connection, valuation and the purchase
// confirmation.

#include "QOR.Hub.Context.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "datapainter_fmx.h"

class TMain;
class TWebToolWindow;

class TMainSideWindows : public TSideWindows {
public:
    // ABitmaps: the main window's list icons and logos, for the valuation's row.
    TMainSideWindows(TMain& AMain, const THubContext& AContext, const TQORBitmapContainer& ABitmaps)
        : FMain(AMain), FContext(AContext), FBitmaps(ABitmaps)
    {
    }

    bool ShowLocation(const TLocationEntry& ALocation) override;
    bool ShowRouteFinder(const TRouteEntry& ARoute) override;
    bool ShowRailInfo(const QString& AFrom, const QString& ATo) override;
    // The window works on its own copy of the offer.
    bool ShowDATValuation(const TDataEntry& AEntry) override;
    // The report works on its own copy of the offer.
    bool ShowPurchaseConfirmation(const TDataEntry& AEntry) override;

private:
    // Shows the window, its data filled in, as the sheet and opens its page.
    bool ShowWebWindow(TWebToolWindow* AWindow);

    TMain& FMain;
    const THubContext& FContext;
    const TQORBitmapContainer& FBitmaps;
};
