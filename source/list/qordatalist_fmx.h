#pragma once
// The result list of one vehicle class and one list mode: offers, parked
// offers, masks, stock search results or partner offers. It owns the rows
// and shows them in the presentation its view mode names.

#include "QOR.GUI.Translation.h"
#include "datapainter_fmx.h"
#include "qordatalist_events.h"
#include "qordatalist_items.h"
#include "qordatalist_model.h"

#include <QFrame>
#include <QHash>
#include <QTimer>
#include <QPointer>

#include <memory>
#include <optional>

class QMenu;
class TQORDataListTable;
class TQORDataListView;

class TQORDataList : public QFrame, public TTranslatedDataList, public TQORRowHost {
    Q_OBJECT
public:
    explicit TQORDataList(QWidget* AParent = nullptr);
    ~TQORDataList() override;

    // Every event of the list; assign the ones the window handles.
    TQORDataListEvents Events;
    // Shown on a right click over the list while a row is selected.
    QPointer<QMenu> PopupMenu;

    // --- rows ---
    // Takes the offer and returns its row; nullptr (and nothing added) when
    // its ID is negative. In the table a row added in an open update reaches
    // Items at the update's end.
    TQORDataEntry* AddDataEntry(std::unique_ptr<TDataEntry> Entry, TDataMode DataMode, bool InsertAtTop);
    // A batch of offers at the top in one insertion, the last (newest) topmost;
    // offers with a negative ID are dropped. Returns the rows added.
    int AddDataEntries(std::vector<std::unique_ptr<TDataEntry>> Entries, TDataMode DataMode);
    // A mask row at the end; the custom-drawn modes only.
    void AddSearchEntry(std::unique_ptr<TSearchEntry> Entry);
    // Deletes row AID of all rows (the order of Items).
    void DoDeleteRow(int AID, bool ACheckFilterChange);
    // Deletes the row itself, wherever it stands now.
    void DeleteRow(const TQORDataEntry* ARow);
    int GetNodeByIntID(const QString& AIntID) const;
    // The rows whose offer's marketplace id is ASrcID, last row first.
    QList<TQORDataEntry*> FindAllNodesBySrcID(const QString& ASrcID) const;
    void ClearAll();
    void ClearItems();
    void ClearCache(bool AOnlyHidden);
    void SetVehiclePictureCacheLimit(int Value);
    void UpdateFiltered();
    void IgnoreClick();
    TQORDataEntry* GetItemFromPos(double AXPos, double AYPos) const;
    void BeginUpdate();
    void EndUpdate();
    void Repaint();

    // --- texts ---
    TQORDataListLanguage& Translation() override { return FTranslation; }
    void UpdateTranslation() override;

    // --- state ---
    TQORDataListItems& Items() override { return FItems; }
    int ItemIndex() const;
    void SetItemIndex(int AIndex);
    int Selected() const { return ItemIndex(); }
    TQORDataEntry* SelectedItem() const;
    int SelectedItemIndex() const;
    int RowCount() const;
    int RowCountFiltered() const;
    // Whether the search text hides rows of the custom-drawn presentation.
    bool IsFiltered() const;
    TQORDataEntry* ItemsFiltered(int AIndex) const;
    int CacheSize() const;
    void SetCacheSize(int ARows);
    const QString& SearchText() const { return FSearchText; }
    void SetSearchText(const QString& AText);
    const QString& FilterText() const { return FFilterText; }
    void SetFilterText(const QString& AText) { FFilterText = AText; }
    bool MasksFilterActive() const { return FMasksFilterActive; }
    void SetMasksFilterActive(bool AValue);
    QList<int>* MasksFilterList = nullptr;  // the owner's, not owned

    bool ShowDate() const { return FSwitches.ShowDate; }
    void SetShowDate(bool AValue) { SetSwitch(&TSwitches::ShowDate, AValue); }
    bool ShowParking() const { return FSwitches.ShowParking; }
    void SetShowParking(bool AValue) { SetSwitch(&TSwitches::ShowParking, AValue); }
    bool ShowDelete() const { return FSwitches.ShowDelete; }
    void SetShowDelete(bool AValue) { SetSwitch(&TSwitches::ShowDelete, AValue); }
    bool ShowTelephone() const { return FSwitches.ShowTelephone; }
    void SetShowTelephone(bool AValue) { SetSwitch(&TSwitches::ShowTelephone, AValue); }
    bool ShowComment() const { return FSwitches.ShowComment; }
    void SetShowComment(bool AValue) { SetSwitch(&TSwitches::ShowComment, AValue); }
    bool ShowPrint() const { return FSwitches.ShowPrint; }
    void SetShowPrint(bool AValue) { SetSwitch(&TSwitches::ShowPrint, AValue); }
    bool ShowCheck() const { return FSwitches.ShowCheck; }
    void SetShowCheck(bool AValue) { SetSwitch(&TSwitches::ShowCheck, AValue); }

    TDataMode DataMode() const { return FDataMode; }
    void SetDataMode(TDataMode AValue);
    TSearchEntryType DataType() const { return FDataType; }
    void SetDataType(TSearchEntryType AValue)
    {
        FDataType = AValue;
        ApplySettings();
    }
    TViewMode ViewMode() const override { return FViewMode; }
    // Builds the presentation anew, also for the same mode; rows stay.
    void SetViewMode(TViewMode AValue);
    TQORDataListTheme Theme() const { return FTheme; }
    void SetTheme(TQORDataListTheme AValue);
    const TQORBitmapContainer* BitmapContainer() const { return FBitmapContainer; }
    void SetBitmapContainer(const TQORBitmapContainer* AValue);
    const TQORBitmapContainer* BitmapContainerList = nullptr;  // logos of the native table
    bool UseScrollBar() const;
    void SetUseScrollBar(bool AValue);
    bool KeepSelectedItemFixedOnTopInsert() const { return FKeepSelectedItemFixedOnTopInsert; }
    void SetKeepSelectedItemFixedOnTopInsert(bool AValue);
    bool EnableHotKeys() const { return FEnableHotKeys; }
    void SetEnableHotKeys(bool AValue);
    bool ScrollFixed() const;
    void SetScrollFixed(bool AValue);
    // Ranking id of each passenger-car offer to its IntID; null without presentation.
    const QHash<int, QString>* VehicleHash() const;
    QHash<int, QString>* VehicleHash() { return HasPresentation() ? &FVehicleHash : nullptr; }

    // The custom-drawn presentation, nullptr in the other modes.
    TQORDataListView* View() const { return FQORView; }
    // The native table, nullptr in the other modes.
    TQORDataListTable* TableView() const { return FTableView; }
    // The one-row card list under the table showing its selected row; nullptr
    // in the other modes.
    TQORDataList* TableSubView() const { return FTableSubView; }
    TQORDataListModel& Model() { return FModel; }

    // Rows of the store ask these.
    bool HasCustomView() const override { return FQORView != nullptr; }
    void RowChanged(TQORDataEntry& ARow) override;
    void RowChangedSoon(TQORDataEntry& ARow) override;
    void RowPictureChanged(TQORDataEntry& ARow) override;
    QPixmap ResourceImage(const QString& AFile) override;

Q_SIGNALS:
    // The selected row changed, in whichever presentation; rows added or
    // removed are told by Items().
    void SelectionChanged();

private:
    struct TSwitches {
        bool ShowDate = false, ShowParking = false, ShowDelete = false, ShowTelephone = false, ShowComment = false,
             ShowPrint = false, ShowCheck = false;
    };
    void SetSwitch(bool TSwitches::* ASwitch, bool AValue);
    void ApplySettings();
    std::unique_ptr<TQORDataEntry> NewRow();
    void NoteVehicle(const TQORDataEntry& ARow);
    void ListChanged();
    bool HasPresentation() const { return FPresentationMade; }
    void DeletePresentation();
    void CreateTableView(const TQORDataEntry* ASelect);
    void CreateTableSubView();
    void TableSelectionDidChange(bool AByUser);
    // The pane shows a copy of the table's selected offer, or nothing.
    void ShowSelectedInSubView(bool AFireClick);
    void TableKey(int AKey);
    // Takes row AID out of Items, whichever presentation asked.
    void RemoveRow(int AID);

    TQORDataListItems FItems;
    TQORDataListModel FModel;
    TQORDataListFilter FFilter;
    TQORDataListLanguage FTranslation;
    TQORDataListView* FQORView = nullptr;
    TQORDataListTable* FTableView = nullptr;
    TQORDataList* FTableSubView = nullptr;
    const TQORDataEntry* FTableSubViewRow = nullptr;  // the row the pane shows; never read through
    bool FPresentationMade = false;
    TSwitches FSwitches;
    TDataMode FDataMode = dmCars;
    TSearchEntryType FDataType = sePKW;
    TViewMode FViewMode = vmQOR;
    TQORDataListTheme FTheme = pdtLight;
    const TQORBitmapContainer* FBitmapContainer = nullptr;
    QString FSearchText, FFilterText;
    bool FMasksFilterActive = false;
    bool FKeepSelectedItemFixedOnTopInsert = true;
    bool FEnableHotKeys = false;
    bool FUseScrollBar = true;
    QHash<int, QString> FVehicleHash;
    // Rows whose change the views hear of at the next frame.
    std::vector<const TQORDataEntry*> FChangedSoon;
    QTimer FChangedSoonTimer;
};
