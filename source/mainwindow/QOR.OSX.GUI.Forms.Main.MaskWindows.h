#pragma once
// The mask windows the mask list's commands open, shown as pop-ups over the
// main window. A saved mask reloads its list and tells the engine.

#include "QOR.Hub.Windows.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"

class TMain;
class TQORMaskBaseForm;

class TMainMaskWindows : public TMaskWindows {
public:
    TMainMaskWindows(TMain& AMain, THubMaskWindows& AHub) : FMain(AMain), FHub(AHub) {}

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
    THubMaskWindows& FHub;
};
