#pragma once
// The search masks page: the masks of each class in their list, the
// commands above them, the new-mask and the extras pop-up.

#include "QOR.GUI.Pages.ClassLists.h"
#include "QOR.Hub.Pages.h"

class QAction;
class QMenu;

class TMasksPage : public TClassListsPage {
    Q_OBJECT
public:
    TMasksPage(THubMasksPage& AHub, TQORBitmapContainer& ABitmaps, QWidget* AParent);
    void UpdateActions() override;
    void CloseNewMenu();

    QAction *acMasksNew = nullptr, *acMasksEdit = nullptr, *acMasksDelete = nullptr, *acMasksDeleteAll = nullptr,
            *acMasksExtras = nullptr, *acMasksActivateDeactivate = nullptr, *acMasksSearchInAssetSearch = nullptr;

Q_SIGNALS:
    // An entry of the new-mask pop-up.
    void NewMask(TSearchEntryType AType);

private:
    THubMasksPage& FHub;
    QMenu *FExtras = nullptr, *FNew = nullptr;
};
