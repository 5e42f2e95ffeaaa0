#pragma once
// The mask windows the mask list's commands open, shown as pop-ups over the
// main window. A saved mask reloads its list and tells the engine.

#include "QOR.Hub.Context.h"
#include "QOR.Hub.Pages.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"

class TMain;
class TQORMaskBaseForm;

class TMainMaskWindows : public TMaskWindows {
public:
    TMainMaskWindows(TMain& AMain, THubContext& AContext, THubStockSearch& AStockSearch)
        : FMain(AMain), FContext(AContext), FStockSearch(AStockSearch)
    {
    }

    bool NewMask(TSearchEntryType AType) override;
    bool EditMask(TSearchEntryType AType, const TSearchEntry& AMask) override;
    // The stock-search window: found offers become the hub's stock-search
    // list, their definition its last search.
    bool ParallelSearch(const TKFZSearchEntry* AMask) override { return ShowKFZParallelSearch(AMask); }
    bool ShowKFZParallelSearch(const TKFZSearchEntry* AMask);

private:
    // Shows AWindow, which the new-mask window reports as 0 for the car
    // class and every other window as -1 (the active mask list).
    void Present(TQORMaskBaseForm* AWindow);

    TMain& FMain;
    THubContext& FContext;
    THubStockSearch& FStockSearch;
};
