#pragma once
// The search masks page: the masks of each class in their list, the
// commands above them, the new-mask and the extras pop-up.

#include "QOR.GUI.Pages.ClassLists.h"
#include "QOR.Data.Handling.h"
#include "QOR.Hub.Pages.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;

class TMasksPage : public TClassListsPage {
    Q_OBJECT
public:
    TMasksPage(THubMasksPage& AHub, TQORBitmapContainer& ABitmaps, QWidget* AParent);
    void UpdateActions() override;
    void CloseNewMenu();
    // The class a reload of AReloadType means: -1 names the active list's.
    int ReloadClass(int AReloadType) const;
    // AType's list shows AMasks, the newest first.
    void ShowMasks(TSearchEntryType AType, std::vector<std::unique_ptr<TSearchEntry>> AMasks);
    // The masks the engine takes up after a reload of AClass (a class
    // already resolved from -1).
    static TStopMode ReloadStopMode(int AClass);

    QAction *acMasksNew = nullptr, *acMasksEdit = nullptr, *acMasksDelete = nullptr, *acMasksDeleteAll = nullptr,
            *acMasksExtras = nullptr, *acMasksActivateDeactivate = nullptr, *acMasksSearchInAssetSearch = nullptr;

Q_SIGNALS:
    // An entry of the new-mask pop-up.
    void NewMask(TSearchEntryType AType);

private:
    THubMasksPage& FHub;
    QMenu *FExtras = nullptr, *FNew = nullptr;
};
