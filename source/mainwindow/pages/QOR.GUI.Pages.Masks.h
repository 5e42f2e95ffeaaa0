#pragma once
// The search masks page: the masks of each class in their list, the
// commands above them, the new-mask and the extras pop-up.

#include "QOR.GUI.Pages.ClassLists.h"
#include "QOR.Data.Handling.h"
#include "QOR.Hub.Pages.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TDBHandling;
class THubContext;
class TKFZSearchEntry;

class TMasksPage : public TClassListsPage {
    Q_OBJECT
public:
    // What the page's commands need of the window.
    struct TJoins {
        std::function<void()> CloseSheets;                 // before a mask window
        std::function<bool(TSearchEntryType)> NewMask;     // false: the class has none
        // AMask is the caller's copy; false: the class has no window.
        std::function<bool(TSearchEntryType, const TSearchEntry& AMask)> EditMask;
        std::function<void(bool AShown)> NotAvailable;     // says so unless shown
        std::function<void(const TKFZSearchEntry&)> SearchInStock;
    };

    TMasksPage(THubMasksPage& AHub, TQORBitmapContainer& ABitmaps, QWidget* AParent);
    // The commands start acting once joined; AContext outlives the page.
    void Join(THubContext& AContext, TJoins AJoins);
    // An entry of the new-mask pop-up: the class's new-mask window.
    void OpenNewMask(TSearchEntryType AType);
    void UpdateActions() override;
    void CloseNewMenu();
    // The class a reload of AReloadType means: -1 names the active list's.
    int ReloadClass(int AReloadType) const;
    // AType's list shows AMasks, the newest first.
    void ShowMasks(TSearchEntryType AType, std::vector<std::unique_ptr<TSearchEntry>> AMasks);
    // The masks the engine takes up after a reload of AClass (a class
    // already resolved from -1).
    static TStopMode ReloadStopMode(int AClass);

Q_SIGNALS:
    // An entry of the new-mask pop-up.
    void NewMask(TSearchEntryType AType);

private:
    bool Confirm(int ACode, const QString& AFallback) const;
    void MasksChanged(TSearchEntryType AType);
    void EditSelected();
    void DeleteSelected();
    void DeleteAll();
    void SwitchSelected();
    void StoreSwitch(const TQORDataEntry* ARow, bool (*AStore)(TDBHandling&, TSearchEntryType, const TSearchEntry&));
    // "In Bestandssuche suchen": the selected car mask into a new stock search.
    void SearchInStock();

    QAction *acMasksNew = nullptr, *acMasksEdit = nullptr, *acMasksDelete = nullptr, *acMasksDeleteAll = nullptr,
            *acMasksExtras = nullptr, *acMasksActivateDeactivate = nullptr, *acMasksSearchInAssetSearch = nullptr;
    THubMasksPage& FHub;
    THubContext* FContext = nullptr;
    TJoins FJoins;
    QMenu *FExtras = nullptr, *FNew = nullptr, *FMenu = nullptr;
};
